#include "usercontents/contentsmanager.h"

#include "issuedata/issuecontentsstore.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QtDebug>

namespace {

QAtomicInteger<quint32> s_instances;

} // namespace

ContentsManager::ContentsManager(const QString &issueCode_, QObject *parent)
    : QObject(parent)
    , issueCode(issueCode_)
    // A name of its own per object: the reader's "<code>_local" connection
    // to the same file stays registered and usable.
    , connectionName(issueCode_ + QStringLiteral("_local_received_")
                     + QString::number(s_instances.fetchAndAddRelaxed(1)))
    , file(std::make_unique<IssueContentsFile>(issueCode_, connectionName))
{
    openLocalIssueDescriptorDatabase();
}

ContentsManager::~ContentsManager() { file->release(); }

void ContentsManager::addDatabase() { file->addConnection(); }

void ContentsManager::closeDatabase() { file->release(); }

void ContentsManager::createTables() { file->createTables(); }

bool ContentsManager::openLocalIssueDescriptorDatabase()
{
    const QString path = file->path();
    // An empty or unsafe issue code names no file: nothing is opened or made.
    if (path.isEmpty())
        return false;
    if (!QFileInfo::exists(path))
        qWarning() << "ContentsManager::openLocalIssueDescriptorDatabase() Unexisting DB" << path;
    return file->open();
}

template <typename Call>
bool ContentsManager::onFile(const Call &call)
{
    const bool ok = (file->isOpen() || openLocalIssueDescriptorDatabase()) && call();
    file->release();
    return ok;
}

bool ContentsManager::countBySyncId(const QString &syncId, const QString &tableName)
{
    return onFile([&] { return file->countBySyncId(syncId, tableName); });
}

bool ContentsManager::countBookmarks(const QString &pageId)
{
    return onFile([&] { return file->countBookmarks(pageId); });
}

bool ContentsManager::insertPageNote(const QString &pageId, const QString &noteText, const QString &type,
                                     const QString &syncId, uint time)
{
    return onFile([&] { return file->storePageNote(pageId, noteText, type, syncId, time); });
}

bool ContentsManager::insertPageNoteInPlace(const QString &pageId, const QString &noteText, const QString &type,
                                            const QString &syncId, uint time, double x, double y)
{
    return onFile([&] { return file->storePageNoteInPlace(pageId, noteText, type, syncId, time, x, y); });
}

bool ContentsManager::insertPageVocalNote(const QString &pageId, const QString &audioFile, int recordingDuration,
                                          int time, const QString &syncId)
{
    return onFile([&] { return file->storePageVocalNote(pageId, audioFile, recordingDuration, time, syncId); });
}

bool ContentsManager::insertPageVocalNoteInPlace(const QString &pageId, const QString &audioFile, int recordingDuration,
                                                 int time, const QString &syncId, double x, double y)
{
    return onFile(
        [&] { return file->storePageVocalNoteInPlace(pageId, audioFile, recordingDuration, time, syncId, x, y); });
}

bool ContentsManager::insertArticleNote(const QString &articleId, const QString &noteText, const QString &type,
                                        const QString &syncId, uint time)
{
    return onFile([&] { return file->storeArticleNote(articleId, noteText, type, syncId, time); });
}

bool ContentsManager::insertArticleVocalNote(const QString &articleId, const QString &audioFile, int recordingDuration,
                                             const QString &syncId, uint time)
{
    return onFile([&] { return file->storeArticleVocalNote(articleId, audioFile, recordingDuration, syncId, time); });
}

bool ContentsManager::setBookmark(const QString &pageId, const QString &label, const QString &syncId, uint time)
{
    QString error;
    const bool ok = onFile([&] { return file->storeBookmark(pageId, label, syncId, time, &error); });
    if (!ok)
        qWarning() << "ContentsManager::setBookmark() Unable to write to db" << pageId << label << syncId << time
                   << "error:" << error;
    return ok;
}

bool ContentsManager::insertPath(const QString &pageId, const QString &type, const QString &color,
                                 const QString &alphaChannel, int weight, const QString &points, const QString &syncId,
                                 uint time)
{
    Q_UNUSED(type)
    QString error;
    const bool ok =
        onFile([&] { return file->storePath(pageId, color, alphaChannel, weight, points, syncId, time, &error); });
    if (!ok)
        qWarning() << "ContentsManager::insertPath() Unable to write to db" << error;
    return ok;
}

bool ContentsManager::insertScreenCapture(const QString &pageId, const QString &imageFile, const QString &title,
                                          const QString &syncId, uint time)
{
    return onFile([&] { return file->storeScreenCapture(pageId, imageFile, title, syncId, time); });
}

bool ContentsManager::insertOverlayText(const QString &syncId, uint time, int pageId, float fontSize,
                                        const QString &fontColor, const QString &bgColor, const QString &body,
                                        const QString &rect)
{
    QString error;
    const bool ok = onFile(
        [&] { return file->storeOverlayText(syncId, time, pageId, fontSize, fontColor, bgColor, body, rect, &error); });
    if (!ok)
        qWarning() << "ContentsManager::insertOverlayText()" << error;
    return ok;
}

bool ContentsManager::updateTextOverlay(const QString &syncId, uint time, int pageId, float fontSize,
                                        const QString &fontColor, const QString &bgColor, const QString &body,
                                        const QString &rect)
{
    QString error;
    const bool ok = onFile([&] {
        return file->updateOverlayText(syncId, time, pageId, fontSize, fontColor, bgColor, body, rect, &error);
    });
    if (!ok)
        qWarning() << "ContentsManager::updateTextOverlay()" << error;
    return ok;
}

bool ContentsManager::updateNoteText(const QString &noteId, const QString &noteText)
{
    return onFile([&] { return file->updateNoteText(noteId, noteText); });
}

bool ContentsManager::updateNotePosition(const QString &noteId, double x, double y)
{
    return onFile([&] { return file->updateNotePosition(noteId, x, y); });
}

bool ContentsManager::deleteNote(const QString &syncId)
{
    return onFile([&] { return file->deleteNoteBySyncId(syncId); });
}

bool ContentsManager::removeBookmark(const QString &pageId)
{
    return onFile([&] { return file->removeBookmark(pageId); });
}

bool ContentsManager::deleteMarkers(const QString &articleId)
{
    return onFile([&] { return file->deleteMarkers(articleId); });
}

bool ContentsManager::setMarkers(const QString &articleId, const QString &serializedMarkers, const QString &syncId,
                                 uint time)
{
    QString error;
    const bool ok = onFile([&] { return file->storeMarkers(articleId, serializedMarkers, syncId, time, &error); });
    if (!ok)
        qWarning() << "ContentsManager::setMarkers() Unable to save marker because" << error;
    return ok;
}

bool ContentsManager::deletePath(const QString &pathId)
{
    return onFile([&] { return file->deletePath(pathId); });
}

bool ContentsManager::deleteScreenCapture(const QString &syncId)
{
    return onFile([&] { return file->deleteScreenCapture(syncId); });
}
