/*
 * Stateless helpers that classify a record, copy it without knowing its concrete type, and write
 * its time as text.
 */
#include "shell/archive/archiveitems.h"

#include "foundation/syncrestype.h"
#include "usercontents/note.h"
#include "usercontents/notebook.h"
#include "usercontents/screencapture.h"

#include <QDateTime>
#include <QLocale>

namespace ArchiveItems {

// A null item gives 0. A nonzero numeric type wins outright, and the type string is read just when
// that number is 0, so a record with number 0 and type "vocal" counts as a note.
int kindOf(const Synchronizable *item)
{
    if (!item)
        return 0;
    const int kelType = item->getKelType();
    if (kelType != 0)
        return kelType;
    const QString type = item->getType();
    if (type == QLatin1String("screencapture"))
        return SYNC_RES_TYPE_SCREENSHOT;
    if (type == QLatin1String("text") || type == QLatin1String("vocal") || type == QLatin1String("hyperlink"))
        return SYNC_RES_TYPE_NOTE;
    return 0;
}

// The casts find the concrete class so that its own copy constructor runs; copying through the
// base would lose the derived part. A null item fails each cast and gives null.
std::unique_ptr<Synchronizable> clone(const Synchronizable *item)
{
    if (const auto *note = dynamic_cast<const Note *>(item))
        return std::make_unique<Note>(*note);
    if (const auto *capture = dynamic_cast<const ScreenCapture *>(item))
        return std::make_unique<ScreenCapture>(*capture);
    if (const auto *notebook = dynamic_cast<const Notebook *>(item))
        return std::make_unique<Notebook>(*notebook);
    return nullptr;
}

// The seconds are converted to the machine's local time zone; only the format is fixed.
QString shortDate(qint64 seconds)
{
    // The users are Italian: the date reads the Italian way whatever the
    // machine's locale (e.g. 27/12/26 00:33).
    return QLocale(QLocale::Italian, QLocale::Italy)
        .toString(QDateTime::fromSecsSinceEpoch(seconds), QLocale::ShortFormat);
}

} // namespace ArchiveItems
