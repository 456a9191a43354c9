/*
 * Tracks who is logged in and keeps that state in step with the login service, the keyring and the
 * account files. A login sets the name and password first, then either asks SSO or, offline,
 * checks the files in the user's folder. Outcomes arrive in gotLoggedIn() or ssoError(), which
 * clear the pending flags and emit the signals. The flags loginInProgress and reloginPending tell
 * those two what they are answering, so they have to be set before a login starts. After a success
 * the files are written later, and the outcomes counter drops that write when another outcome has
 * come first.
 */
#include "accounts/user.h"

#include "accounts/accountfiles.h"
#include "accounts/onlinestatus.h"
#include "accounts/passworddigest.h"
#include "accounts/sso.h"
#include "foundation/configfilemanager.h"
#include "foundation/cryptoprovider.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/firstdrawing.h"
#include "foundation/pathguard.h"
#include "issuedata/issuemanager.h"
#include "platform/secretstore.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QtDebug>

namespace {

User *s_instance = nullptr;

// A JSON string: quotation mark, reverse solidus and control characters
// escaped, everything else as it is.
QString jsonString(const QString &value)
{
    // Room for the text and its two quotation marks; each escape makes the string grow beyond
    // that.
    QString out;
    out.reserve(value.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\b':
            out += QStringLiteral("\\b");
            break;
        case '\f':
            out += QStringLiteral("\\f");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

// Joined without a separator, so the folder has to end with a slash; userFolderOf() relies on the
// same.
QString credentialsPath() { return FileManager::getAppFolder() + FileManager::getCredentialsFileName(); }

// Where the desktop's keyring keeps the stored login: one entry per data
// folder, under the program's name.
QString keyringService() { return EditionConfig::getAppTitle(); }

// The key contains the folder's path, so a data folder that is moved no longer finds its entry.
QString keyringKey() { return QStringLiteral("credentials:") + FileManager::getAppFolder(); }

} // namespace

User *User::getInstance()
{
    if (!s_instance)
        s_instance = new User();
    return s_instance;
}

User *User::existing() { return s_instance; }

// Clearing the pointer lets getInstance() build a new account and makes existing() answer null. A
// file write still waiting from gotLoggedIn() is dropped, because its QPointer turns null.
void User::destroy()
{
    delete s_instance;
    s_instance = nullptr;
}

// The account has to exist before SSO emits ready: a signal sent before these connections is not
// delivered later, and ssoReady() would not run.
User::User()
{
    SSO *sso = SSO::getInstance();
    connect(sso, &SSO::ready, this, &User::ssoReady);
    connect(sso, &SSO::error, this, &User::ssoError);
    connect(sso, &SSO::loggedIn, this, &User::gotLoggedIn);
}

User::~User() = default;

QString User::getUsername() const { return username; }
QString User::getPassword() const { return password; }
UserData User::getUserData() const { return userData; }
void User::setTeacher(bool value)
{
    teacher = value;
    IssueManager::resetTeacherFlag();
}

QString User::getUserID() const { return SSO::getInstance()->getUserID(); }

// ---- Login state -------------------------------------------------------------------

bool User::isLoggedIn()
{
    // This query can change state: loadCredentials() overwrites username and password with the
    // stored pair and may move a login from the file into the keyring.
    if (OnlineStatus::getInstance()->isOnline()) {
        if (SSO::getInstance()->isLoggedIn())
            return true;
        // A login made offline stays valid when the network comes back.
        return offlineSession && loadCredentials();
    }
    // Offline, a readable stored login is enough; no password is compared here.
    return loadCredentials();
}

bool User::canSeeTeacherContents()
{
    if (!isLoggedIn())
        return false;
    // With the test catalogue enabled, being logged in suffices and the teacher right is not
    // looked at.
    if (ConfigFileManager::getInstance()->testCatalogIsEnabled())
        return true;
    return teacher;
}

void User::ssoReady()
{
    // Handled once per account object; a later ready signal would otherwise start the stored login
    // again in the middle of a session.
    disconnect(SSO::getInstance(), &SSO::ready, this, &User::ssoReady);
    const bool online = OnlineStatus::getInstance()->isOnline();
    const bool stored = loadCredentials();
    if (online && stored) {
        // The stored pair is already in username and password, so login() still has it after the
        // deletion. The pending flag is set before the call because an outcome may arrive while
        // login() is still running. No signal is emitted here: gotLoggedIn() or ssoError() sends
        // ready and loggedIn.
        deleteCredentials(); // written again when the login succeeds
        reloginPending = true;
        login(username, password);
        return;
    }
    if (online) {
        emit ready();
        emit loggedIn(false);
        return;
    }
    SSO::getInstance()->loadUserID();
    userData = loadUserData(username);
    // Lets isLoggedIn() go on accepting this login when the network returns without a session at
    // the service.
    offlineSession = stored;
    emit ready();
    emit loggedIn(stored);
}

// The name and password are replaced before the outcome is known, so a failed attempt leaves the
// tried pair in the members. A name refused by the first check leaves the former pair in place.
void User::login(const QString &name, const QString &pass)
{
    if (!name.isEmpty() && !PathGuard::isSafeComponent(name)) {
        // The name would not form a folder of its own.
        qWarning() << "User::login() Refused user name" << name;
        ssoError(QStringLiteral("Access denied"));
        return;
    }
    username = name;
    password = pass;
    if (OnlineStatus::getInstance()->isOnline()) {
        loginInProgress = true;
        SSO::getInstance()->login(name, pass);
        return;
    }
    // Needs both files of an earlier login here: "user.dat" has to exist and the password has to
    // match the digest in "cred.dat".
    if (userFileExists(name) && checkOfflinePassword(name, pass)) {
        const UserData data = loadUserData(name);
        SSO::getInstance()->loadUserID();
        offlineSession = true;
        // Without this flag gotLoggedIn() would take the call for a refreshed catalogue and emit
        // nothing. The call is direct, so ready and loggedIn(true) go out before login() returns.
        loginInProgress = true;
        gotLoggedIn(true, data);
    } else if (userFileExists(name) && QFile::exists(userFolderOf(name) + FileManager::getCredFileName())) {
        // The user has logged in on this computer before: the password does
        // not match the account files, which is no first login.
        qWarning() << "User::login() The offline password does not match the account files";
        // Reported as an error only, so the stored login is not deleted, as it would be by
        // gotLoggedIn(false).
        ssoError(QString::fromLatin1(WRONG_PASSWORD_ERROR));
    } else {
        // Reached when "user.dat" or "cred.dat" is missing, so there is nothing to compare the
        // password with.
        loginInProgress = true;
        gotLoggedIn(false, UserData());
    }
}

void User::logout()
{
    // Name data and the stored login are not cleared here; that happens in gotLoggedIn() when it
    // is called with false.
    SSO::getInstance()->logout();
    IssueManager::resetTeacherFlag();
}

void User::ssoError(const QString &cause)
{
    loginInProgress = false;
    emit error(cause);
    // During the login at the start, ready has not been emitted yet, so it has to follow the error
    // here. For a login made later, the error alone is the answer.
    if (reloginPending) {
        reloginPending = false;
        userData = UserData();
        emit ready();
        emit loggedIn(false);
    }
}

void User::gotLoggedIn(bool isItLoggedIn, const UserData &data)
{
    if (isItLoggedIn) {
        // A success that no login() waits for only replaces the name data; no files are written
        // and no signals sent.
        if (!loginInProgress) {
            // A refreshed catalogue of the session under way: nothing to report.
            userData = data;
            return;
        }
        // The stored login of the start: its password's digest was written
        // with it at the login that stored it. A digest of the current form
        // is kept; making a new one is the slow derivation, most of a start.
        const bool storedLogin = reloginPending;
        // Cleared before the signals below, so a slot that calls login() again starts from a
        // settled state. The relogin flag has been copied for the delayed write.
        loginInProgress = false;
        reloginPending = false;
        userData = data;
        IssueManager::resetTeacherFlag();
        // Written after the window's first drawing at a start, at once
        // otherwise; not once a later outcome (a logout) has come.
        const quint64 outcome = ++outcomes;
        // The write may run after destroy() or after another outcome. If this login raised the
        // counter to 1 and a logout then raises it to 2, the captured 1 no longer matches and
        // nothing is written.
        const QPointer<User> self(this);
        FirstDrawing::after([self, outcome, data, storedLogin] {
            if (!self || self->outcomes != outcome)
                return;
            self->saveCredentials();
            self->saveUserData(self->username, data);
            // A typed login gets a new digest each time. The stored login gets one only if its
            // file is missing, unreadable or of an older form.
            if (!storedLogin || !hasCurrentDigest(self->username))
                self->savePasswordDigest(self->username, self->password);
        });
        emit ready();
        emit loggedIn(true);
        return;
    }
    // Cancels a write still waiting from an earlier success, which would otherwise bring back the
    // credentials deleted below.
    ++outcomes;
    loginInProgress = false;
    reloginPending = false;
    offlineSession = false;
    userData = UserData();
    // Removes the remembered login only. The files in the user's folder stay, so the user can
    // still log in offline with the password.
    deleteCredentials();
    // No session any more: the teacher flag is read again.
    IssueManager::resetTeacherFlag();
    emit ready();
    emit loggedIn(false);
}

// ---- Account files --------------------------------------------------------------------

QString User::userFolderOf(const QString &name)
{
    // Callers have to test for the empty result: a file name appended to it would be a path
    // relative to the working directory.
    if (!PathGuard::isSafeComponent(name))
        return QString();
    return FileManager::getAppFolder() + name + QLatin1Char('/');
}

bool User::loadCredentials()
{
    const QString path = credentialsPath();
    const char *context = "User::loadCredentials() Could not load credentials from file";
    const bool keyring = SecretStore::isAvailable();
    QByteArray plain;
    bool fromFile = false;
    QString kept;
    // The keyring comes first; the file is read when no keyring runs or when it yields no entry.
    if (keyring && SecretStore::read(keyringService(), keyringKey(), &kept)) {
        plain = kept.toUtf8();
    } else {
        QFile file(path);
        if (!file.exists()) {
            qWarning() << context << path << "(file doesn't exist)";
            return false;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning() << context << path << "(file likely empty)";
            return false;
        }
        // Both forms of the file: with a random IV, and the earlier one.
        plain = CryptoProvider::decryptStored(file.readAll(), EditionConfig::getCryptoKey());
        file.close();
        fromFile = true;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(plain);
    if (doc.isNull()) {
        qWarning() << context << path << "(file likely empty)";
        return false;
    }
    const QJsonObject object = doc.object();
    // Both fields have to be present, though they may be empty. Until all checks are passed the
    // members are untouched, so a failed load keeps the current name and password.
    if (!doc.isObject() || !object.contains(QStringLiteral("name")) || !object.contains(QStringLiteral("password"))) {
        qWarning() << context << path << "(missing fields)";
        return false;
    }
    const QString storedName = object.value(QStringLiteral("name")).toString();
    if (!storedName.isEmpty() && !PathGuard::isSafeComponent(storedName)) {
        qWarning() << context << path << "(invalid user name)";
        return false;
    }
    // Set before the move into the keyring below, since saveCredentials() writes the members.
    username = storedName;
    password = object.value(QStringLiteral("password")).toString();
    // A login kept in the file moves into the keyring once one runs.
    if (fromFile && keyring)
        saveCredentials();
    return true;
}

bool User::keepsLoginInKeyring() { return SecretStore::isAvailable(); }

// Looks only at whether something is stored. The content is not parsed, so loadCredentials() can
// still fail after a true answer.
bool User::hasStoredLogin()
{
    QString kept;
    if (SecretStore::isAvailable() && SecretStore::read(keyringService(), keyringKey(), &kept))
        return true;
    return QFile::exists(credentialsPath());
}

// Clears both places, since a login the keyring refused is kept in the file; a copy left in either
// would be loaded again.
void User::deleteCredentials()
{
    if (SecretStore::isAvailable())
        SecretStore::remove(keyringService(), keyringKey());
    const QString path = credentialsPath();
    if (QFile::exists(path))
        QFile::remove(path);
}

UserData User::loadUserData(const QString &name)
{
    UserData data;
    const QString folder = userFolderOf(name);
    if (folder.isEmpty())
        return data;
    bool ok = false;
    const QString text = AccountFiles::readText(folder + FileManager::getUserFileName(), &ok);
    if (!ok)
        return data;
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    // All or nothing: if one of the three fields is missing, the result is empty name data, not a
    // partly filled one.
    if (!object.contains(QStringLiteral("firstName")) || !object.contains(QStringLiteral("secondName"))
        || !object.contains(QStringLiteral("gender")))
        return data;
    data.firstName = object.value(QStringLiteral("firstName")).toString();
    data.secondName = object.value(QStringLiteral("secondName")).toString();
    data.gender = object.value(QStringLiteral("gender")).toString();
    return data;
}

bool User::userFileExists(const QString &name)
{
    const QString folder = userFolderOf(name);
    return !folder.isEmpty() && QFileInfo(folder + FileManager::getUserFileName()).isFile();
}

bool User::checkOfflinePassword(const QString &name, const QString &pass)
{
    const QString folder = userFolderOf(name);
    if (folder.isEmpty())
        return false;
    const QString path = folder + FileManager::getCredFileName();
    if (!QFile::exists(path))
        return false;
    bool ok = false;
    const QString stored = AccountFiles::readText(path, &ok);
    if (!ok)
        return false;
    // A wrong password and a missing or unreadable file all give false; login() tells them apart
    // by looking for the file itself.
    switch (PasswordDigest::check(stored.toUtf8(), pass)) {
    case PasswordDigest::Match::Yes:
        return true;
    case PasswordDigest::Match::YesOldForm:
        // A file of the earlier form is accepted this once and replaced.
        savePasswordDigest(name, pass);
        return true;
    case PasswordDigest::Match::No:
        break;
    }
    return false;
}

void User::saveCredentials()
{
    const QString path = credentialsPath();
    // The text is put together by hand, so jsonString() is what keeps it parsable: a password a"b
    // is written as "a\"b".
    const QString text = QStringLiteral("{   \"name\": ") + jsonString(username) + QStringLiteral(",    \"password\": ")
        + jsonString(password) + QStringLiteral("}");
    // The desktop's keyring where one runs; then no copy stays in the file.
    if (SecretStore::isAvailable()) {
        if (SecretStore::write(keyringService(), keyringKey(), text)) {
            // The file goes only after the keyring has taken the login, so a refused write does
            // not lose it.
            if (QFile::exists(path) && !QFile::remove(path))
                qWarning() << "User::saveCredentials() Unable to remove the earlier file" << path;
            return;
        }
        qWarning() << "User::saveCredentials() The keyring refused the login; it is kept in the file";
    }
    const QByteArray cipher = CryptoProvider::encryptStored(text.toUtf8(), EditionConfig::getCryptoKey());
    // Leaves before the write, so a file already there is not replaced by an empty one.
    if (cipher.isEmpty()) {
        qWarning() << "User::saveCredentials() Unable to encipher the credentials";
        return;
    }
    AccountFiles::protectFolder(FileManager::getAppFolder());
    if (!AccountFiles::writePrivate(path, cipher))
        qWarning() << "User::saveCredentials() Unable to write" << path;
}

void User::saveUserData(const QString &name, const UserData &data)
{
    const QString folder = userFolderOf(name);
    if (folder.isEmpty())
        return;
    AccountFiles::protectFolder(folder);
    // All three fields are written even when empty, because loadUserData() ignores a file that
    // lacks one.
    const QString text = QStringLiteral("  {   \"firstName\":  ") + jsonString(data.firstName)
        + QStringLiteral(",    \"secondName\": ") + jsonString(data.secondName)
        + QStringLiteral(",    \"gender\":     ") + jsonString(data.gender) + QStringLiteral("}");
    AccountFiles::writePrivate(folder + FileManager::getUserFileName(), text.toUtf8());
}

// Checks the form only, not whether the digest fits the password. False for a missing or
// unreadable file makes gotLoggedIn() write a new one.
bool User::hasCurrentDigest(const QString &name)
{
    const QString folder = userFolderOf(name);
    if (folder.isEmpty())
        return false;
    const QString path = folder + FileManager::getCredFileName();
    if (!QFile::exists(path))
        return false;
    bool ok = false;
    const QString stored = AccountFiles::readText(path, &ok);
    return ok && PasswordDigest::isCurrentForm(stored.toUtf8());
}

void User::savePasswordDigest(const QString &name, const QString &pass)
{
    const QString folder = userFolderOf(name);
    if (folder.isEmpty())
        return;
    const QByteArray digest = PasswordDigest::make(pass);
    // An earlier digest file stays as it is when no new digest can be made.
    if (digest.isEmpty()) {
        qWarning() << "User::savePasswordDigest() Unable to make the password digest";
        return;
    }
    AccountFiles::protectFolder(folder);
    if (!AccountFiles::writePrivate(folder + FileManager::getCredFileName(), digest))
        qWarning() << "User::savePasswordDigest() Unable to write the password digest";
}
