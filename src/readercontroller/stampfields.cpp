/*
 * Collects the signed-in user's names and an area's issue code, and turns them with a file name
 * into a request address. `stampFields()` fills the struct from the account singletons and the
 * area's map. `address()` does not check for empty values, so `complete()` has to be asked first;
 * `emptyFields()` tests the same five values and says which are missing.
 */
#include "readercontroller/stampfields.h"

#include "accounts/sso.h"
#include "accounts/user.h"
#include "foundation/constants.h"

#include <QStringList>
#include <QUrl>

namespace {

// A query value of the stamping address; names may hold "&", "=", "#",
// "+" or blanks.
QString queryValue(const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

} // namespace

bool StampFields::complete(const QString &fileName) const
{
    return !username.isEmpty() && !firstname.isEmpty() && !lastname.isEmpty() && !issueCode.isEmpty()
        && !fileName.isEmpty();
}

QString StampFields::emptyFields(const QString &fileName) const
{
    QStringList names;
    if (username.isEmpty())
        names << QStringLiteral("username");
    if (firstname.isEmpty())
        names << QStringLiteral("firstname");
    if (lastname.isEmpty())
        names << QStringLiteral("lastname");
    if (issueCode.isEmpty())
        names << QStringLiteral("issue code");
    if (fileName.isEmpty())
        names << QStringLiteral("file name");
    return names.join(QStringLiteral(", "));
}

QString StampFields::address(const QString &fileName) const
{
    // The five values go in with one `arg()` call, which does not search the inserted text for
    // place markers. In chained calls the "%20" of an encoded "Anna Maria" would be taken for a
    // marker.
    return PDF_STAMPER_URL.arg(queryValue(username), queryValue(firstname), queryValue(lastname), queryValue(issueCode),
                               queryValue(fileName));
}

StampFields stampFields(const QVariantMap &area)
{
    const UserData data = SSO::getInstance()->getUserData();
    // The struct is filled by position, so this order must follow its declaration. An area without
    // an issue code gives an empty one, and `complete()` is then false.
    return StampFields{User::getInstance()->getUsername(), data.firstName, data.secondName,
                       area.value(QStringLiteral("issueCode")).toString()};
}
