// Every kind of user content, each described once: to add a kind, write
// its functions below and add its entry to `all()`.
#include "usercontents/contentkinds.h"

#include "accounts/user.h"
#include "foundation/constants.h"
#include "foundation/filemanager.h"
#include "foundation/pathguard.h"
#include "foundation/syncrestype.h"
#include "issuedata/catalogmanager.h"
#include "issuedata/contentrecords.h"
#include "issuedata/issuecontentsstore.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/bookmark.h"
#include "usercontents/contentsmanager.h"
#include "usercontents/marker.h"
#include "usercontents/note.h"
#include "usercontents/notebook.h"
#include "usercontents/quizorareport.h"
#include "usercontents/screencapture.h"
#include "usercontents/syncoverlaytext.h"
#include "usercontents/usercontents.h"
#include "usercontents/usercontentwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

// Decides per item, not only per kind. With `PackageWithFile` the associated file tips the scale:
// a note with a recording goes through `packNote`, the same kind of note without one through
// `noteDescriptor`. A kind marked `Descriptor` gives false even when the item has a file.
bool ContentKind::travelsAsPackage(const Synchronizable &item) const
{
    return travel == Package || (travel == PackageWithFile && !item.getAssociatedFile().isEmpty());
}

namespace {

using Local = ContentKind::Local;
using Received = ContentKind::Received;

// ---- Shared pieces ----------------------------------------------------------

// The rows of the tables that have the sync id, removed; false when one
// could not be.
bool removeRows(IssueContentsFile *file, const QStringList &tables, const QString &syncId)
{
    // Starts as true, so an empty list of tables counts as removed. In the loop the delete stands
    // before `removed` in the condition: the other way round, a failure in one table would keep
    // the rows of the next tables from being tried.
    bool removed = true;
    for (const QString &table : tables)
        removed = file->deleteBySyncId(table, syncId) && removed;
    return removed;
}

// Turns the stored text of a position into the list a descriptor carries: "120.5,300" gives
// [120.5, 300]. Empty parts are skipped first, so "120.5," has one part and gives an empty list,
// as does an empty text. `readPosition` takes such an empty list as 0, 0.
QVariantList positionList(const QString &position)
{
    const QStringList parts = position.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QVariantList list;
    if (parts.size() == 2) {
        list << parts.at(0).toDouble();
        list << parts.at(1).toDouble();
    }
    return list;
}

// A descriptor's "files" is a list even for a single file. No file gives an empty list and not a
// list with an empty name in it, which a reader would take for a file.
QVariantList fileList(const QString &file)
{
    QVariantList list;
    if (!file.isEmpty())
        list << file;
    return list;
}

// A value from received data that becomes one component of a local path.
bool isPlainName(const QString &name) { return PathGuard::isSafeComponent(name); }

// The received content's local row and its record, or neither (see
// UserContents::storeReceived).
bool storeRow(const Received &r, const QString &table, const QString &column, const QVariant &key, int kind, int kelId,
              const std::function<bool()> &writeRow)
{
    // `table`, `column` and `key` name the local row this content takes: by sync id for contents a
    // page can have many of, by page or article id where there is only one. `writeRow` writes that
    // row; its callers capture their locals by reference, so it has to run before this call
    // returns and must not be kept for later.
    UserContentWriter::ArchiveRecord record(r.issueCode, kind);
    record.url = r.url;
    record.ownerId = r.ownerId;
    record.kelId = kelId;
    return UserContents::storeReceived(r.issueCode, table, column, key, r.syncId, r.timestamp, record, writeRow)
        .writtenOrWarn("SyncPostprocessor: unable to store the received " + r.syncId + " in local db",
                       "SyncPostprocessor: the archive refused the received " + r.syncId
                           + "; its local row is put back as it was");
}

// The "position" of a received note: its two coordinates, else 0, 0.
void readPosition(const QVariantMap &descriptor, double *x, double *y)
{
    // A missing key or a value that is not a list becomes an empty list here, so it ends as 0, 0
    // like a list of the wrong length. [10, 20] gives x = 10 and y = 20.
    const QVariantList position = descriptor.value(CM_KEY_POSITION).toList();
    *x = 0;
    *y = 0;
    if (position.size() == 2) {
        *x = position.at(0).toDouble();
        *y = position.at(1).toDouble();
    }
}

// The folder of a received file of an issue's kind, made when missing.
QString issueDataFolder(const QString &issueCode, const QString &part)
{
    // A plain join that adds no separator. The parts handed in end with a slash, so that callers
    // can append a file name directly to the result.
    return FileManager::getIssueDataFolder(issueCode) + part;
}

// Puts a complete new folder in the place of `target` (which may be
// missing): the old one is moved aside first and removed only once the new
// one is in place; when the swap fails the old folder is put back.
bool swapInFolder(const QString &staging, const QString &target)
{
    // `target` must come without a trailing slash: with one, `fileName()` would be empty and
    // `absolutePath()` the folder itself. For ".../abc" the old folder is parked as
    // ".../.abc.previous", in the same parent, so that both renames are moves within one
    // directory.
    const QFileInfo info(target);
    const QString previous = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".previous");
    // A parked folder left by an earlier swap would stand in the way of the rename below, so it
    // goes first.
    QDir(previous).removeRecursively();
    // Remembered before anything moves: once the old folder is renamed away, the disk no longer
    // tells whether there was one to put back.
    const bool hadTarget = QFileInfo(target).isDir();
    if (hadTarget && !QDir().rename(target, previous))
        return false;
    // From here until this rename succeeds the target's name is free. On failure the parked folder
    // gets its name back, and `staging` is left for the caller to remove.
    if (!QDir().rename(staging, target)) {
        if (hadTarget)
            QDir().rename(previous, target);
        return false;
    }
    // The new folder is in place, so a failure to delete the old one does not turn the swap into a
    // failure.
    QDir(previous).removeRecursively();
    return true;
}

// ---- Bookmark: a page's one bookmark ----------------------------------------

Local readBookmark(IssueContentsFile *file, const QString &issueCode, const QString &syncId)
{
    // Starts without an item. Returned like this, it tells the caller that the issue's file has no
    // row of this sync id, so the item has to be tested before it is used.
    Local local;
    const std::optional<BookmarkRecord> row = file->bookmarkBySyncId(syncId);
    if (!row)
        return local;
    const QVariantMap item = {
        {QStringLiteral("page_id"), row->pageId},  {QStringLiteral("article_id"), row->articleId},
        {QStringLiteral("label"), row->label},     {QStringLiteral("timestamp"), row->timestamp},
        {QStringLiteral("issue_code"), issueCode},
    };
    // The map's keys are the ones the `Bookmark` constructor looks up; a key spelled differently
    // here would silently give an empty value there. The sync data is left empty, since this reads
    // the issue's file and not the archive.
    local.item = std::make_unique<Bookmark>(item, syncId, QVariantMap());
    local.updated = row->timestamp;
    return local;
}

// The unnamed parameter is the issue code. The remove functions share one signature so that they
// fit `ContentKind::remove`, and the row is found by sync id within the issue's own file.
bool removeBookmark(IssueContentsFile *file, const QString &, const QString &syncId)
{
    return removeRows(file, {QStringLiteral("bookmark")}, syncId);
}

QVariantMap bookmarkDescriptor(const Synchronizable &content)
{
    // The cast is not checked at run time: the item must be the type that this kind's `read`
    // makes. The same holds for the other descriptor and pack functions, which are reached through
    // the entry of the item's own kind.
    const auto &item = static_cast<const Bookmark &>(content);
    QVariantMap d;
    d.insert(QStringLiteral("id"), item.getSyncId());
    d.insert(CM_KEY_ISSUE_CODE, item.getIssueCode());
    d.insert(QStringLiteral("magazineCode"), item.getMagazineCode());
    d.insert(CM_KEY_REFERENCE_ID, item.getReferenceId());
    d.insert(QStringLiteral("type"), QStringLiteral("page"));
    d.insert(QStringLiteral("title"), item.getLabel());
    return d;
}

// The row is sought by page and not by sync id. If page 12 has a bookmark with sync id A and one
// with sync id B is received for page 12, B is written for that page and A does not stay beside
// it. A key of `sync_id` would not find A's row.
bool storeBookmark(const Received &r)
{
    const QString referenceId = r.descriptor.value(CM_KEY_REFERENCE_ID).toString();
    ContentsManager contents(r.issueCode);
    // A page has one bookmark: the received one takes the place of the page's.
    return storeRow(r, QStringLiteral("bookmark"), QStringLiteral("page_id"), referenceId, SYNC_RES_TYPE_BOOKMARK, 0,
                    [&] {
                        return contents.setBookmark(referenceId, r.descriptor.value(CM_KEY_TITLE).toString(), r.syncId,
                                                    r.timestamp);
                    });
}

// ---- Marker line: a drawing path of a page, or the markers of an article ----

Local readMarkerLine(IssueContentsFile *file, const QString &issueCode, const QString &syncId)
{
    Local local;
    // Both are archived under this type: the row is in one of the two tables.
    if (const std::optional<PathRecord> row = file->pathBySyncId(syncId)) {
        // The path table is asked first, and the marker table only when it has no such row. Which
        // record the `Marker` is built from decides how it travels: `markerLineDescriptor` asks it
        // with `isArticleMarker()`.
        local.item = std::make_unique<Marker>(*row, issueCode);
        local.updated = row->timestamp;
    } else if (const std::optional<MarkersRecord> markers = file->markersBySyncId(syncId)) {
        local.item = std::make_unique<Marker>(*markers, issueCode);
        local.updated = markers->timestamp;
    }
    return local;
}

// The sync id alone does not tell whether the content is a drawing path or the markers of an
// article, so both tables are named here.
bool removeMarkerLine(IssueContentsFile *file, const QString &, const QString &syncId)
{
    return file->deleteBySyncId(QStringLiteral("path"), syncId)
        && file->deleteBySyncId(QStringLiteral("marker"), syncId);
}

// "alpha,red,green,blue" to "#aarrggbb"; "#000000" unless four parts.
QString argbToHex(const QString &color)
{
    // Example: "128,255,0,16" gives 0x80, 0xff, 0x00 and 0x10, joined to "#80ff0010". The parts
    // are split without skipping empty ones, so "128,,0,16" still has four parts and its red is 0.
    const QStringList parts = color.split(QLatin1Char(','));
    QString result = QStringLiteral("#000000");
    if (parts.size() == 4) {
        // `toInt()` gives 0 for a part that is not a number. The mask keeps each part within its
        // own byte, so that a value too large cannot run into the neighbouring colour when the
        // four are shifted together: 300 becomes 44.
        const uint a = uint(parts.at(0).toInt()) & 0xFF;
        const uint r = uint(parts.at(1).toInt()) & 0xFF;
        const uint g = uint(parts.at(2).toInt()) & 0xFF;
        const uint b = uint(parts.at(3).toInt()) & 0xFF;
        result = QLatin1Char('#') + QString::number((a << 24) | (r << 16) | (g << 8) | b, 16);
    }
    return result;
}

// Writes one of two shapes. The markers of an article get a type and a body and leave early,
// without colour, thickness or points; a drawing path gets those three and no type.
// `storeMarkerLine` tells the shapes apart by the type, so a type added to the path shape must not
// be "article".
QVariantMap markerLineDescriptor(const Synchronizable &content)
{
    const auto &item = static_cast<const Marker &>(content);
    QVariantMap d;
    d.insert(QStringLiteral("id"), item.getSyncId());
    d.insert(CM_KEY_ISSUE_CODE, item.getIssueCode());
    d.insert(QStringLiteral("magazineCode"), item.getMagazineCode());
    d.insert(CM_KEY_REFERENCE_ID, item.getReferenceId());
    if (item.isArticleMarker()) {
        // The markers of an article travel as the one text the article page
        // made of them, under the article's id.
        d.insert(CM_KEY_DESCRIPTOR_TYPE, item.getLocation());
        d.insert(CM_KEY_BODY, item.getSerializedMarkers());
        return d;
    }
    // The alpha is part of the colour sent, because the receiver works out from it both the
    // opacity and whether the path is a pen or a marker.
    d.insert(QStringLiteral("color"), argbToHex(item.getColorWithAlpha()));
    d.insert(QStringLiteral("thickness"), item.getThickness());
    d.insert(QStringLiteral("points"), item.getPointsAsVariantList());
    return d;
}

// Flattens the list of pairs into one text: [[1, 2], [3.5, 4]] gives "1,2,3.5,4". A comma stands
// between two points just as between the coordinates of one, so a reader has to take the numbers
// two by two. A pair with a value missing still adds its comma, with nothing in that value's
// place.
QString pointsText(const QVariantList &points)
{
    QString text;
    for (int i = 0; i < points.size(); ++i) {
        const QVariantList pair = points.at(i).toList();
        if (i > 0)
            text += QLatin1Char(',');
        text += pair.value(0).toString() + QLatin1Char(',') + pair.value(1).toString();
    }
    return text;
}

// Keeps the last three bytes and drops the alpha: "#80ff0010" and "#ff0010" both give "255,0,16".
// Text that is not hexadecimal, is empty, or does not fit 32 bits gives "0,0,0".
QString hexToRgb(const QString &color)
{
    QString hex = color;
    hex.remove(QLatin1Char('#'));
    bool ok = false;
    uint value = hex.toUInt(&ok, 16);
    if (!ok)
        value = 0;
    return QStringLiteral("%1,%2,%3").arg((value >> 16) & 0xFF).arg((value >> 8) & 0xFF).arg(value & 0xFF);
}

// Reads back the two shapes of `markerLineDescriptor`: the type "article" means the markers of an
// article, and everything else, a missing type included, is stored as a drawing path.
bool storeMarkerLine(const Received &r)
{
    const QVariantMap &d = r.descriptor;
    const QString referenceId = d.value(CM_KEY_REFERENCE_ID).toString();
    ContentsManager contents(r.issueCode);
    if (d.value(CM_KEY_DESCRIPTOR_TYPE).toString() == QLatin1String("article")) {
        // The markers of an article: its one row of the marker table.
        if (referenceId.isEmpty())
            return false;
        // An article has one row for all its markers, so the row is found by article id and the
        // received text replaces the whole set. An empty id is refused before this, as it would
        // make a row that belongs to no article.
        return storeRow(
            r, QStringLiteral("marker"), QStringLiteral("article_id"), referenceId, SYNC_RES_TYPE_MARKER_LINE, 0,
            [&] { return contents.setMarkers(referenceId, d.value(CM_KEY_BODY).toString(), r.syncId, r.timestamp); });
    }
    const QString color = d.value(CM_KEY_COLOR).toString();
    const int thickness = d.value(CM_KEY_THICKNESS).toInt();
    const QString points = pointsText(d.value(CM_KEY_POINTS).toList());
    // The colour is parsed a second time for its top byte, which `hexToRgb` drops. "#80ff0010"
    // gives the alpha "128" and the colour "255,0,16", each stored as a text of its own. A colour
    // that cannot be read gives alpha 0 and black.
    QString hex = color;
    hex.remove(QLatin1Char('#'));
    bool ok = false;
    qulonglong value = hex.toULongLong(&ok, 16);
    if (!ok)
        value = 0;
    const QString alpha = QString::number((quint32(value & 0xFFFFFFFFu)) >> 24);
    const QString rgb = hexToRgb(color);
    // The descriptor does not say which tool drew the path; it is taken from the opacity.
    // "#ffff0000" has alpha 255 and becomes a "pen", "#80ff0000" has 128 and becomes a "marker".
    const QString kind = alpha == QLatin1String("255") ? QStringLiteral("pen") : QStringLiteral("marker");
    // Unlike the markers of an article, a page can have many paths, so the row is found by the
    // sync id: receiving the same path again concerns its own row and leaves the page's other
    // paths alone.
    return storeRow(r, QStringLiteral("path"), QStringLiteral("sync_id"), r.syncId, SYNC_RES_TYPE_MARKER_LINE, 0, [&] {
        return contents.insertPath(referenceId, kind, rgb, alpha, thickness, points, r.syncId, r.timestamp);
    });
}

// ---- Note: a text, hyperlink or vocal note of a page or an article ----------

Local readNote(IssueContentsFile *file, const QString &issueCode, const QString &syncId)
{
    Local local;
    const std::optional<NoteRecord> row = file->noteBySyncId(syncId);
    if (!row)
        return local;
    // The issue's label is not in the note's row; it is looked up in the catalogue by issue code
    // each time a note is read.
    local.item =
        std::make_unique<Note>(*row, issueCode, CatalogManager::getInstance()->getIssueLabelByIssueCode(issueCode));
    local.updated = int(row->timestamp);
    return local;
}

bool removeNote(IssueContentsFile *file, const QString &, const QString &syncId)
{
    return removeRows(file, {QStringLiteral("note")}, syncId);
}

QString vocalNotesFolder(const QString &issueCode) { return issueDataFolder(issueCode, QStringLiteral("vocalNotes/")); }

// The form of a note that travels without a package. Such a note has no associated file, as
// `travelsAsPackage` tests, so its "files" is then an empty list. The text goes as the body, while
// `packNote` leaves the body empty and sends the text as the title.
QVariantMap noteDescriptor(const Synchronizable &content)
{
    const auto &item = static_cast<const Note &>(content);
    QVariantMap d;
    d.insert(QStringLiteral("id"), item.getSyncId());
    d.insert(CM_KEY_ISSUE_CODE, item.getIssueCode());
    d.insert(QStringLiteral("magazineCode"), item.getMagazineCode());
    d.insert(CM_KEY_REFERENCE_ID, item.getReferenceId());
    d.insert(QStringLiteral("type"), item.getLocation());
    d.insert(QStringLiteral("contentType"), item.getType());
    d.insert(QStringLiteral("displayMode"), item.getDisplayMode());
    d.insert(QStringLiteral("body"), item.getBody());
    d.insert(QStringLiteral("files"), fileList(item.getAssociatedFile()));
    d.insert(QStringLiteral("position"), positionList(item.getPosition()));
    return d;
}

// The package of a vocal note: its recording and a descriptor.
bool packNote(const Synchronizable &content, const QString &folder, QVariantMap *descriptor)
{
    const auto &note = static_cast<const Note &>(content);
    // `folder` must end with a slash, since the file name is appended directly. The recording is
    // copied before the descriptor is touched, so a failed copy returns with the descriptor as it
    // was.
    const QString fileName = QFileInfo(note.getAssociatedFile()).fileName();
    const QString target = folder + fileName;
    if (!FileManager::copyOwnerOnly(note.getAssociatedFile(), target)) {
        qWarning() << "SyncExecutor::createResourceZip() Unable to copy " << note.getAssociatedFile() << " to "
                   << target;
        return false;
    }
    // Here the body is empty and the note's own text goes under "title" further down. The content
    // type is the fixed "audio", not the note's own type, because in this form a note is its
    // recording.
    descriptor->insert(QStringLiteral("body"), QString());
    descriptor->insert(QStringLiteral("contentType"), QStringLiteral("audio"));
    descriptor->insert(QStringLiteral("displayMode"), note.getDisplayMode());
    // The bare name under which the recording was copied, not its path on this computer, which
    // would mean nothing to the receiver.
    descriptor->insert(QStringLiteral("files"), fileList(fileName));
    descriptor->insert(QStringLiteral("id"), note.getSyncId());
    descriptor->insert(QStringLiteral("issueCode"), note.getIssueCode());
    descriptor->insert(QStringLiteral("magazineCode"), note.getMagazineCode());
    descriptor->insert(QStringLiteral("position"), positionList(note.getPosition()));
    // Beyond the keys every reader knows: the recording's length, which a
    // receiving reader would otherwise lose.
    descriptor->insert(QStringLiteral("recordingDuration"), note.getRecordingDuration());
    descriptor->insert(QStringLiteral("referenceId"), note.getReferenceId());
    descriptor->insert(QStringLiteral("title"), note.getBody());
    descriptor->insert(QStringLiteral("type"), note.getLocation());
    descriptor->insert(QStringLiteral("userId"), User::getInstance()->getUserID());
    return true;
}

// A received note: a JSON descriptor, or the package of a vocal note.
bool storeNote(const Received &r)
{
    const QVariantMap &d = r.descriptor;
    const QString type = d.value(CM_KEY_DESCRIPTOR_TYPE).toString();
    const QString displayMode = d.value(CM_KEY_DISPLAY_MODE).toString();
    const QString referenceId = d.value(CM_KEY_REFERENCE_ID).toString();
    // No folder means the content came as a JSON descriptor alone, and the whole note is in it.
    // With a folder, the branch after this one takes the recording from the package.
    if (r.folder.isEmpty()) {
        const QString contentType = d.value(CM_KEY_CONTENT_TYPE).toString();
        const QString body = d.value(CM_KEY_BODY).toString();
        double x = 0;
        double y = 0;
        readPosition(d, &x, &y);
        ContentsManager contents(r.issueCode);
        // The type is tested before `storeRow`, so a note of an unknown type leaves neither a row
        // nor a record.
        if (type != QLatin1String("page") && type != QLatin1String("article")) {
            qWarning() << "SyncPostprocessor::handleJsonResource() Invalid type:" << type;
            return false;
        }
        // The article is tested first, so for an article's note the display mode and position play
        // no part. For a page, "punctual" places the note at x, y; with every other mode the
        // position is not passed on. A page note with mode "punctual" and position [10, 20] is
        // inserted at 10, 20.
        return storeRow(r, QStringLiteral("note"), QStringLiteral("sync_id"), r.syncId, SYNC_RES_TYPE_NOTE, 0, [&] {
            if (type == QLatin1String("article"))
                return contents.insertArticleNote(referenceId, body, contentType, r.syncId, r.timestamp);
            if (displayMode == QLatin1String("punctual"))
                return contents.insertPageNoteInPlace(referenceId, body, contentType, r.syncId, r.timestamp, x, y);
            return contents.insertPageNote(referenceId, body, contentType, r.syncId, r.timestamp);
        });
    }
    // The issue code comes from received data and becomes part of a folder path. The test has to
    // stand before `attachmentFolder`, which makes that folder when it is missing.
    if (!isPlainName(r.issueCode)) {
        qWarning() << "SyncPostprocessor::handleZipResource() Refused issue code" << r.issueCode;
        return false;
    }
    // `find` returns null for a type without an entry, and the result is used here untested: the
    // note's entry in `makeKinds()` must stay.
    const QString destination = ContentKinds::attachmentFolder(*ContentKinds::find(SYNC_RES_TYPE_NOTE), r.issueCode);
    const QStringList listed =
        QDir(r.folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    // The recording is recognised by the end of its name, in either case of letters, not by the
    // descriptor. With several, the last in the sorted list wins: "a.mp4", "b.json", "c.MP4" gives
    // "c.MP4". The path is already the one in the destination, where the files are copied next.
    QString audioPath;
    for (const QString &name : listed)
        if (name.endsWith(QStringLiteral("mp4"), Qt::CaseInsensitive))
            audioPath = destination + name;
    bool copied = false;
    // The files have to be in place before the row is written, because the row holds the path of
    // the recording. Without a recording or with a failed copy no row is made, so there is never a
    // vocal note stored from here that had nothing to play.
    r.copyFiles(listed, r.folder, destination, &copied);
    if (audioPath.isEmpty() || !copied)
        return false;
    ContentsManager contents(r.issueCode);
    double x = 0;
    double y = 0;
    readPosition(d, &x, &y);
    if (type != QLatin1String("page") && type != QLatin1String("article")) {
        qWarning() << "SyncPostprocessor::handleZipResource() Invalid type:" << type;
        return false;
    }
    // The length, when the sender gave it (0 otherwise, as before).
    const int duration = qMax(0, d.value(QStringLiteral("recordingDuration")).toInt());
    // The same choice as for a text note: the article first, then "punctual", then a plain page
    // note. The difference for the archive is the `kelId`, which is the received one here, while
    // the JSON form records 0.
    return storeRow(r, QStringLiteral("note"), QStringLiteral("sync_id"), r.syncId, SYNC_RES_TYPE_NOTE, r.kelId, [&] {
        if (type == QLatin1String("article"))
            return contents.insertArticleVocalNote(referenceId, audioPath, duration, r.syncId, r.timestamp);
        if (displayMode == QLatin1String("punctual"))
            return contents.insertPageVocalNoteInPlace(referenceId, audioPath, duration, int(r.timestamp), r.syncId, x,
                                                       y);
        return contents.insertPageVocalNote(referenceId, audioPath, duration, int(r.timestamp), r.syncId);
    });
}

// ---- Screen capture: an image of a page with a title ------------------------

Local readScreenCapture(IssueContentsFile *file, const QString &issueCode, const QString &syncId)
{
    // No row leaves the item unset, as in `readNote`.
    Local local;
    const std::optional<ScreenCaptureRecord> row = file->screenCaptureBySyncId(syncId);
    if (!row)
        return local;
    // The table's title goes in under "body", which is where `packScreenCapture` takes it from to
    // send it as "title". Both ends of this detour have to change together, or the title is lost
    // on the way to another device.
    const QVariantMap item = {
        {QStringLiteral("page_id"), row->pageId},
        {QStringLiteral("associated_file"), row->associatedFile},
        {QStringLiteral("timestamp"), row->timestamp},
        {QStringLiteral("body"), row->title},
        {QStringLiteral("issue_code"), issueCode},
        {QStringLiteral("type"), QStringLiteral("screencapture")},
        {QStringLiteral("label"), CatalogManager::getInstance()->getIssueLabelByIssueCode(issueCode)},
        {QStringLiteral("kel_type"), int(SYNC_RES_TYPE_SCREENSHOT)},
    };
    // The sync id is handed over beside the map and not in it, and the sync data stays empty, as
    // for a bookmark.
    local.item = std::make_unique<ScreenCapture>(item, syncId, QVariantMap());
    local.updated = row->timestamp;
    return local;
}

// The folder where an issue's screen captures lie.
QString screenCapturesFolder(const QString &issueCode)
{
    // The trailing slash is part of the result, so that a file name can follow it directly.
    return issueDataFolder(issueCode, QStringLiteral("screenCaptures/"));
}

bool removeScreenCapture(IssueContentsFile *file, const QString &, const QString &syncId)
{
    // The row and its image, which is deleted only among this issue's captures.
    const bool removed = file->deleteScreenCapture(syncId);
    if (!removed)
        qWarning() << "ArchiveDbManager::removeItemFromLocalDb() Unable to delete the screen capture" << syncId
                   << file->lastError();
    return removed;
}

bool packScreenCapture(const Synchronizable &content, const QString &folder, QVariantMap *descriptor)
{
    const auto &capture = static_cast<const ScreenCapture &>(content);
    // Only the last part of the path is kept, so the image lies directly in the package folder,
    // whatever folder it has here. As in `packNote`, the copy comes first and a failure leaves the
    // descriptor untouched.
    const QString fileName = QFileInfo(capture.getAssociatedFile()).fileName();
    const QString target = folder + fileName;
    if (!FileManager::copyOwnerOnly(capture.getAssociatedFile(), target)) {
        qWarning() << "SyncExecutor::createResourceZip() Unable to copy " << capture.getAssociatedFile() << " to "
                   << target;
        return false;
    }
    descriptor->insert(QStringLiteral("files"), fileList(fileName));
    descriptor->insert(QStringLiteral("id"), capture.getSyncId());
    descriptor->insert(QStringLiteral("issueCode"), capture.getIssueCode());
    descriptor->insert(QStringLiteral("magazineCode"), capture.getMagazineCode());
    // Beyond the keys every reader knows: the page of the capture.
    descriptor->insert(QStringLiteral("pageId"), capture.getPageId());
    descriptor->insert(QStringLiteral("title"), capture.getBody());
    return true;
}

bool storeScreenCapture(const Received &r)
{
    // The issue code and every file name become parts of local paths. They are tested together
    // before the first file is copied, so one refused name refuses the whole capture and leaves no
    // half of it behind.
    bool plain = isPlainName(r.issueCode);
    for (const QString &f : r.files)
        plain = plain && isPlainName(f);
    if (!plain) {
        qWarning() << "SyncPostprocessor::handleZipResource() Refused names of" << r.syncId;
        return false;
    }
    const QString destination =
        ContentKinds::attachmentFolder(*ContentKinds::find(SYNC_RES_TYPE_SCREENSHOT), r.issueCode);
    bool copied = false;
    // `stored` goes into the row as the capture's file, so both an empty result and a failed copy
    // end here, before a row could point to an image that is not there.
    const QString stored = r.copyFiles(r.files, r.folder, destination, &copied);
    if (stored.isEmpty() || !copied)
        return false;
    ContentsManager contents(r.issueCode);
    // The page, when the sender gave it ("0", no page, otherwise).
    const QString pageId = QString::number(qMax(0, r.descriptor.value(QStringLiteral("pageId")).toInt()));
    // Stored as the row's title; a missing title becomes an empty one and does not refuse the
    // capture.
    const QString title = r.descriptor.value(CM_KEY_TITLE).toString();
    return storeRow(r, QStringLiteral("screencapture"), QStringLiteral("sync_id"), r.syncId, SYNC_RES_TYPE_SCREENSHOT,
                    r.kelId,
                    [&] { return contents.insertScreenCapture(pageId, stored, title, r.syncId, r.timestamp); });
}

// ---- Overlay text: a text laid over a page ----------------------------------

Local readOverlayText(IssueContentsFile *file, const QString &issueCode, const QString &syncId)
{
    // Without a row the item stays unset. The position and size come with the record itself, so no
    // map is built as for a bookmark or a capture.
    Local local;
    // The last row of the sync id, as every view of it reads it.
    if (const std::optional<OverlayTextRecord> row = file->overlayTextBySyncId(syncId)) {
        local.item = std::make_unique<SyncOverlayText>(*row, issueCode);
        local.updated = row->timestamp;
    }
    return local;
}

bool removeOverlayText(IssueContentsFile *file, const QString &, const QString &syncId)
{
    // Gone or never there, the removal counts as done.
    file->deleteBySyncId(QStringLiteral("overlaytext"), syncId);
    return true;
}

// The bounds go as a list of four numbers in the order x, y, width, height. The font size and the
// two colours are the same constants for every overlay text, the ones `storeOverlayText` writes as
// well, so they are not read from the item.
QVariantMap overlayTextDescriptor(const Synchronizable &content)
{
    const auto &item = static_cast<const SyncOverlayText &>(content);
    QVariantMap d;
    d.insert(QStringLiteral("id"), item.getSyncId());
    d.insert(CM_KEY_ISSUE_CODE, item.getIssueCode());
    d.insert(QStringLiteral("magazineCode"), item.getMagazineCode());
    d.insert(QStringLiteral("body"), item.getBody());
    d.insert(CM_KEY_REFERENCE_ID, item.getPageId());
    d.insert(CM_KEY_BOUNDS_RECT, QVariantList{item.getX(), item.getY(), item.getWidth(), item.getHeight()});
    d.insert(CM_KEY_FONT_SIZE, 14.0f);
    d.insert(CM_KEY_FONT_COLOR, OVERLAY_TEXT_FONT_COLOR);
    d.insert(CM_KEY_BACKGROUND_COLOR, OVERLAY_TEXT_BG_COLOR);
    return d;
}

bool storeOverlayText(const Received &r)
{
    // Turns the four numbers into the text kept in the row: [10.5, 20, 300, 40] becomes "[10.5,
    // 20, 300, 40]". The format keeps six significant digits, so 1234.5678 is stored as 1234.57.
    // With more or fewer than four numbers `rect` stays empty and the text is stored without
    // bounds.
    const QVariantList bounds = r.descriptor.value(CM_KEY_BOUNDS_RECT).toList();
    QString rect;
    if (bounds.size() == 4) {
        QStringList parts;
        for (const QVariant &v : bounds)
            parts << QString::number(v.toDouble(), 'g', 6);
        rect = QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    // The page travels as a text and is kept as a number; a text that is not a number gives page
    // 0.
    const int pageId = r.descriptor.value(CM_KEY_REFERENCE_ID).toString().toInt();
    ContentsManager contents(r.issueCode);
    // The font size and colours written are this program's constants, whatever the sender put into
    // the descriptor. A changed constant therefore has to be the same here and in
    // `overlayTextDescriptor`.
    return storeRow(
        r, QStringLiteral("overlaytext"), QStringLiteral("sync_id"), r.syncId, SYNC_RES_TYPE_OVERLAY_TEXT, 0, [&] {
            return contents.insertOverlayText(r.syncId, r.timestamp, pageId, 14.0f, OVERLAY_TEXT_FONT_COLOR,
                                              OVERLAY_TEXT_BG_COLOR, r.descriptor.value(CM_KEY_BODY).toString(), rect);
        });
}

// ---- Notebook: a folder of its own, named by the sync id --------------------

Local readNotebook(IssueContentsFile *, const QString &, const QString &syncId)
{
    // The archive's own row of the notebook. Without its folder the
    // notebook's package cannot be built, so nothing empty is sent.
    const QVariantMap row = ArchiveDbManager::getInstance()->getNotebook(syncId);
    // No early return here, unlike the other readers: an item is made from whatever the archive's
    // row holds. The unnamed parameters, the issue's file and code, are not needed, since a
    // notebook does not lie in an issue's file.
    Local local;
    local.item = std::make_unique<Notebook>(row, syncId, QVariantMap());
    local.updated = row.value(QStringLiteral("timestamp"));
    return local;
}

bool removeNotebook(IssueContentsFile *, const QString &, const QString &syncId)
{
    // The sync id is used as a folder name for a recursive delete. A value such as ".." or one
    // with a slash could lead out of the notebooks folder, so it is refused before a path is
    // built.
    if (!PathGuard::isSafeComponent(syncId)) {
        qWarning() << "ArchiveDbManager::removeItemFromLocalDb() Refused notebook sync id" << syncId;
        return false;
    }
    // The second check, on the joined path. An empty result ends the removal, because a recursive
    // delete must not start from an empty path, which `QDir` takes as the current directory.
    const QString folder =
        PathGuard::safeJoin(FileManager::getNotebooksFolder(), syncId, "ArchiveDbManager::removeItemFromLocalDb()");
    if (folder.isEmpty())
        return false;
    // A folder that is not there counts as removed, so removing the same notebook twice gives true
    // both times.
    if (QFileInfo(folder).isDir())
        QDir(folder).removeRecursively();
    return true;
}

// The key here is the notebook's sync id, where the other attachment folders take the issue code.
// The result has no trailing slash, also unlike theirs: whoever appends a file name has to add
// one.
QString notebookFolder(const QString &syncId) { return FileManager::getNotebooksFolder() + syncId; }

bool packNotebook(const Synchronizable &item, const QString &folder, QVariantMap *descriptor)
{
    // The notebook's files go into a subfolder of the package. For the sync id "abc" that is
    // "SC_abc/", and the descriptor's "path" below is "SC_abc", relative to the package.
    // `storeNotebook` joins the received path to its own folder, so the two have to name the same
    // subfolder.
    const QString syncId = item.getSyncId();
    const QString content = folder + QStringLiteral("SC_") + syncId + QLatin1Char('/');
    // Its page first: without it (without its folder) nothing is sent.
    const QString target = content + QFileInfo(item.getAssociatedFile()).fileName();
    if (!FileManager::copyOwnerOnly(item.getAssociatedFile(), target)) {
        qWarning() << "SyncExecutor::createResourceZip() Unable to copy " << item.getAssociatedFile() << " to "
                   << target;
        return false;
    }
    descriptor->insert(QStringLiteral("id"), syncId);
    descriptor->insert(QStringLiteral("path"), QStringLiteral("SC_") + syncId);
    descriptor->insert(QStringLiteral("title"), item.getLabel());
    // A notebook save cut short by a kill is completed before it is sent.
    FileManager::recoverNotebookFolders();
    // Listed only after the recovery above, which may change what lies in the folder. Files
    // directly in it are taken; subfolders are not.
    const QString source = FileManager::getNotebooksFolder() + syncId + QLatin1Char('/');
    const QStringList names = QDir(source).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    // The page copied at the start can turn up again in this list, so an earlier copy is removed
    // before each file is copied. Only the page is required: another file that cannot be copied is
    // logged and left out, and the package is still sent.
    for (const QString &name : names) {
        const QString from = source + name;
        const QString to = content + name;
        QFile::remove(to);
        if (FileManager::copyOwnerOnly(from, to))
            qWarning() << "SyncExecutor::createResourceZip() Copied " << from << " to " << to;
        else
            qWarning() << "SyncExecutor::createResourceZip() Unable to copy " << from << " to " << to;
    }
    return true;
}

bool storeNotebook(const Received &r)
{
    // An empty path is allowed and means that the files lie at the top of the package. Any other
    // has to be one plain name, because it is joined to the package's folder and read from there.
    const QString path = r.descriptor.value(CM_KEY_PATH).toString();
    if (!path.isEmpty() && !isPlainName(path)) {
        qWarning() << "SyncPostprocessor::handleZipResource() Refused notebook path" << path;
        return false;
    }
    // The received notebook replaces the local one whole, but only once its
    // copy beside it is complete.
    const QString notebook = FileManager::getNotebooksFolder() + r.syncId;
    // For the sync id "abc" this is ".abc.receiving" next to the notebook "abc". Lying in the same
    // parent, it is on the same file system, so that `swapInFolder` can put it in place by
    // renaming instead of copying.
    const QString staging =
        FileManager::getNotebooksFolder() + QLatin1Char('.') + r.syncId + QStringLiteral(".receiving");
    const QString source = path.isEmpty() ? r.folder : r.folder + path + QLatin1Char('/');
    // What an interrupted earlier receipt left is removed first, otherwise its files would be
    // mixed into this notebook.
    QDir(staging).removeRecursively();
    FileManager::ensureFolder(staging);
    // The conditions run in this order: without the staging folder nothing is copied, then come
    // the files of the subfolder, then those at the top of the package. When the path is empty,
    // both copies read the same folder.
    const bool copied = QFileInfo(staging).isDir() && r.copyFolder(source, staging) && r.copyFolder(r.folder, staging);
    // Up to this point only the staging folder was written, so giving up here leaves the local
    // notebook as it was.
    if (!copied) {
        QDir(staging).removeRecursively();
        qWarning() << "SyncPostprocessor::handleZipResource() Unable to copy notebook contents to " << notebook;
        return false;
    }
    // The folder is the local half and the record the other, in one step:
    // a kill between them has the next start write the record.
    UserContentWriter::ArchiveRecord record(r.issueCode, SYNC_RES_TYPE_NOTEBOOK_DOC);
    // The owner and `kelId` are the received ones, so that the record tells whose notebook it is
    // and not only who received it.
    record.url = r.url;
    record.ownerId = r.ownerId;
    record.kelId = r.kelId;
    // The swap runs inside the write, as its local half, and not before it. Done earlier, the new
    // folder would be in place before the save had noted its intent, and an interruption there
    // would leave the folder without a record.
    const bool stored =
        UserContentWriter::write(
            r.syncId, r.timestamp, record, [&](const QString &, uint) { return swapInFolder(staging, notebook); },
            [](const QString &) { return true; })
            .writtenOrWarn("SyncPostprocessor: unable to put the received notebook " + r.syncId + " in place",
                           "SyncPostprocessor: the archive refused the received notebook " + r.syncId);
    // After a successful swap the staging folder no longer exists under this name. It is still
    // there when the swap failed or was never reached, and is then removed so that no hidden copy
    // stays behind.
    if (QFileInfo(staging).exists())
        QDir(staging).removeRecursively();
    return stored;
}

// ---- Digital-test report: kept by the tests' own store ----------------------

bool packTestReport(const Synchronizable &item, const QString &folder, QVariantMap *descriptor)
{
    const auto &report = static_cast<const QuizoraReport &>(item);
    const QString syncId = report.getSyncId();
    descriptor->insert(QStringLiteral("areaId"), report.getAreaId());
    descriptor->insert(QStringLiteral("id"), syncId);
    descriptor->insert(QStringLiteral("issueCode"), report.getIssueCode());
    descriptor->insert(QStringLiteral("magazineCode"), QStringLiteral("VANDO"));
    descriptor->insert(QStringLiteral("pageId"), report.getPageId());
    descriptor->insert(QStringLiteral("result"), report.getResult());
    // The report becomes a page of its own in the package, named by the sync id: "abc" gives
    // "abc.html". The descriptor holds only the ids and the result, not the report's text.
    const QString pagePath = folder + syncId + QStringLiteral(".html");
    // Opening with `ReadWrite` does not empty an existing file. If a longer page were left from
    // before, its end would remain after the new text, so the old file is removed first.
    QFile::remove(pagePath);
    QFile page(pagePath);
    if (page.open(QIODevice::ReadWrite)) {
        // Set while the file is still empty, so that the report's text is not readable by other
        // users even for the moment of writing.
        page.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        page.write(report.getReport().toUtf8());
        page.close();
    }
    return true;
}

// Fills the plain values that every entry has. The functions stay unset until `makeKinds()`
// assigns them, and an unset one means that the kind does not offer this operation, so callers
// have to test it, as `ContentKinds::attachmentFolder` does. Without other arguments a kind has no
// tables and travels as a descriptor.
ContentKind kind(int resType, const char *name, ContentKind::Home home, QStringList tables = {},
                 ContentKind::Travel travel = ContentKind::Descriptor)
{
    ContentKind k;
    k.resType = resType;
    k.name = name;
    k.home = home;
    k.tables = std::move(tables);
    k.travel = travel;
    return k;
}

// An entry's functions have to match its way of travelling: `Package` needs `pack`, `Descriptor`
// needs `descriptor`, and `PackageWithFile` needs both. `resType` must be different in each entry,
// since `find` stops at the first match.
QVector<ContentKind> makeKinds()
{
    QVector<ContentKind> kinds;

    // The one entry with both `descriptor` and `pack`: which of them is used depends on whether
    // the note has an associated file.
    ContentKind note = kind(SYNC_RES_TYPE_NOTE, "note", ContentKind::IssueFile, {QStringLiteral("note")},
                            ContentKind::PackageWithFile);
    note.read = readNote;
    note.remove = removeNote;
    note.attachmentFolder = vocalNotesFolder;
    note.descriptor = noteDescriptor;
    note.pack = packNote;
    note.store = storeNote;
    kinds << note;

    // Two tables under one type, because drawing paths and the markers of articles are both
    // archived as marker lines. It has no attachment folder, since neither form has a file.
    ContentKind line = kind(SYNC_RES_TYPE_MARKER_LINE, "marker line", ContentKind::IssueFile,
                            {QStringLiteral("path"), QStringLiteral("marker")});
    line.read = readMarkerLine;
    line.remove = removeMarkerLine;
    line.descriptor = markerLineDescriptor;
    line.store = storeMarkerLine;
    kinds << line;

    // Travels as a package in every case, as a capture is nothing without its image; so there is
    // no `descriptor`.
    ContentKind capture = kind(SYNC_RES_TYPE_SCREENSHOT, "screen capture", ContentKind::IssueFile,
                               {QStringLiteral("screencapture")}, ContentKind::Package);
    capture.read = readScreenCapture;
    capture.remove = removeScreenCapture;
    capture.attachmentFolder = screenCapturesFolder;
    capture.pack = packScreenCapture;
    capture.store = storeScreenCapture;
    kinds << capture;

    ContentKind overlay =
        kind(SYNC_RES_TYPE_OVERLAY_TEXT, "overlay text", ContentKind::IssueFile, {QStringLiteral("overlaytext")});
    overlay.read = readOverlayText;
    overlay.remove = removeOverlayText;
    overlay.descriptor = overlayTextDescriptor;
    overlay.store = storeOverlayText;
    kinds << overlay;

    ContentKind bookmark =
        kind(SYNC_RES_TYPE_BOOKMARK, "bookmark", ContentKind::IssueFile, {QStringLiteral("bookmark")});
    bookmark.read = readBookmark;
    bookmark.remove = removeBookmark;
    bookmark.descriptor = bookmarkDescriptor;
    bookmark.store = storeBookmark;
    kinds << bookmark;

    // Has no tables: the pages lie in a folder and the row is the archive's own. `readNotebook`
    // and `removeNotebook` accordingly ignore the issue's file handed to them.
    ContentKind notebook =
        kind(SYNC_RES_TYPE_NOTEBOOK_DOC, "notebook", ContentKind::NotebookFolder, {}, ContentKind::Package);
    notebook.read = readNotebook;
    notebook.remove = removeNotebook;
    notebook.attachmentFolder = notebookFolder;
    notebook.pack = packNotebook;
    notebook.store = storeNotebook;
    kinds << notebook;

    // The digital tests' report and result are read and stored through the
    // tests' own store (see SyncTestsStore).
    ContentKind report =
        kind(SYNC_RES_TYPE_QUIZORA_REPORT, "test report", ContentKind::TestStore, {}, ContentKind::Package);
    report.pack = packTestReport;
    kinds << report;
    // Only named here, with no functions: its entry lets `find` recognise the type and tell where
    // it is kept.
    kinds << kind(SYNC_RES_TYPE_QUIZORA_RESULT, "test result", ContentKind::TestStore);

    // Highlights of a text are not kept by this program.
    kinds << kind(SYNC_RES_TYPE_TEXT_HIGHLIGHT, "text highlight", ContentKind::Nowhere);
    return kinds;
}

} // namespace

namespace ContentKinds {

// The table is built on the first call, once, and stays unchanged until the program ends. The
// pointers `find` gives out point into it, so they can be kept. The language makes this first
// construction happen once even when several threads call at the same time.
const QVector<ContentKind> &all()
{
    static const QVector<ContentKind> kinds = makeKinds();
    return kinds;
}

// Null for a type that has no entry. Types that come from a server or from the archive can be
// unknown here, so the result has to be tested unless the type is one that `makeKinds()` adds.
const ContentKind *find(int resType)
{
    for (const ContentKind &kind : all())
        if (kind.resType == resType)
            return &kind;
    return nullptr;
}

// `key` is what the kind's own function expects: the issue code for notes and screen captures, the
// sync id for notebooks. The folder is made when it is missing, so asking for it changes the disk;
// the key must be checked as a plain name before. A kind without attachments gives an empty text
// and makes nothing.
QString attachmentFolder(const ContentKind &kind, const QString &key)
{
    const QString folder = kind.attachmentFolder ? kind.attachmentFolder(key) : QString();
    if (!folder.isEmpty() && !QFileInfo(folder).isDir())
        FileManager::ensureFolder(folder);
    return folder;
}

// This and the two functions below open the conversions of the marker lines to other code, so that
// colours and points are converted there by the same rules as in the descriptors here.
QString argbToHexColor(const QString &color) { return argbToHex(color); }

QString hexColorToRgb(const QString &color) { return hexToRgb(color); }

QString pointsToString(const QVariantList &points) { return pointsText(points); }

} // namespace ContentKinds
