// Media and web-content areas: video and gallery players in windows of
// their own, the audio bar in the reader screen, web contents in the
// controller's web view, slides in the desktop's handler.
#include "readercontroller/readercontroller.h"

#include "foundation/filemanager.h"
#include "foundation/messagebox.h"
#include "foundation/pathguard.h"
#include "foundation/safewebview.h"
#include "issuedata/issuemanager.h"
#include "reader/extracontentdefinition.h"
#include "readercontroller/digitaltestview.h"
#include "readerscreen/audiowidget.h"
#include "readerscreen/extracontenticoncontainer.h"
#include "readerscreen/gallerywidget.h"
#include "readerscreen/readermainwidget.h"
#include "readerscreen/videowidget.h"

#include <QDebug>
#include <QFile>
#include <QJsonObject>
#include <QUrl>

namespace {

const QSize VideoSize(700, 650);
const QSize GallerySize(600, 500);
const QSize AudioSize(150, 35);
// The audio bar of the reader screen: its name among the screen's children,
// and its left edge, beside the left lateral bar.
const QString AudioBarName = QStringLiteral("audioBar");
const int AudioBarLeft = 42;

// A window for one player; nobody keeps it, so it goes when it is closed.
ExtraContentIconContainer *playerWindow(QGraphicsWidget *player, const QSize &size)
{
    auto *window = new ExtraContentIconContainer(player, size, nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

} // namespace

void ReaderController::trackMedia(const QVariantMap &area, const QString &mediaType)
{
    emit trackMultimedia_sig(IssueManager::getInstance()->getIssueLabel(), mediaType,
                             area.value(QStringLiteral("title")).toString());
}

bool ReaderController::streamingAllowed(const QVariantMap &area)
{
    if (area.value(QStringLiteral("embedded")).toBool())
        return QFile::exists(readExtraContentDefinition(area, QString()));
    return showQuestionBox(tr("Streaming"),
                           tr("This content will be streamed and additional fees may apply if a 3G/4G network is "
                              "being used. Do you want to continue?"),
                           QObject::tr("Yes"), QObject::tr("No"));
}

void ReaderController::openVideo(const QVariantMap &area)
{
    trackMedia(area, QStringLiteral("video"));
    if (!streamingAllowed(area))
        return;
    auto *player = new VideoWidget(area, VideoSize, 0, nullptr);
    ExtraContentIconContainer *window = playerWindow(player, VideoSize);
    connect(window, &ExtraContentIconContainer::sizeChange, player, &VideoWidget::setVideoSize);
    connect(player, &VideoWidget::unexistingFile, mainWidget, &ReaderMainWidget::unexistingFile);
}

void ReaderController::openGallery(const QVariantMap &area)
{
    trackMedia(area, QStringLiteral("image"));
    auto *gallery = new GalleryWidget(area, GallerySize, nullptr);
    if (gallery->imageCount() == 0 || gallery->isFileMissing()) {
        qWarning() << "ReaderController::areaClicked() Empty gallery contents";
        mainWidget->unexistingFile();
        delete gallery;
        return;
    }
    connect(gallery, &GalleryWidget::unexistingFile, mainWidget, &ReaderMainWidget::unexistingFile);
    ExtraContentIconContainer *window = playerWindow(gallery, GallerySize);
    connect(window, &ExtraContentIconContainer::sizeChange, gallery, &GalleryWidget::setGallerySize);
}

void ReaderController::openHtml(const QVariantMap &area)
{
    trackMedia(area, QStringLiteral("web"));
    const QJsonObject item = extraContentFirstItem(area);
    QString fileName = item.value(QStringLiteral("fileName")).toString();
    QUrl address;
    QStringList folders;
    if (!area.value(QStringLiteral("embedded")).toBool()) {
        // A page of the server: no local file to read.
        address = QUrl(item.value(QStringLiteral("baseUri")).toString() + fileName, QUrl::TolerantMode);
    } else {
        if (fileName.endsWith(QLatin1Char('/')))
            fileName.chop(1);
        const QString indexFile = item.value(QStringLiteral("indexFile")).toString();
        // The names come from the issue data: the page stays inside the
        // issue's extras folder (in its canonical form, found inside the
        // issue's folder) and reads nothing outside it.
        const QString code = area.value(QStringLiteral("issueCode")).toString();
        const QString extras = PathGuard::canonicalFolderInside(
            FileManager::getIssueFolder(code), FileManager::getIssueExtrasFolder(code), "ReaderController::openHtml()");
        QString path =
            extras.isEmpty() ? QString() : PathGuard::safeJoin(extras, fileName, "ReaderController::openHtml()");
        if (!path.isEmpty() && !indexFile.isEmpty())
            path = PathGuard::safeJoin(path, indexFile, "ReaderController::openHtml()");
        if (path.isEmpty()) {
            mainWidget->unexistingFile();
            return;
        }
        address = QUrl::fromLocalFile(path);
        folders << extras;
    }
    SafeWebView *view = digitalTests->testView(folders);
    view->load(address);
    view->showMaximized();
}

void ReaderController::openAudio(const QVariantMap &area)
{
    trackMedia(area, QStringLiteral("audio"));
    if (!streamingAllowed(area))
        return;
    // One audio at a time: a new one takes the place of the one playing.
    for (QWidget *bar : mainWidget->findChildren<QWidget *>(AudioBarName, Qt::FindDirectChildrenOnly))
        bar->close();
    // The bar lies in the reader screen, at its bottom beside the left
    // lateral bar, and stays there as the screen changes size.
    auto *player = new AudioWidget(area, AudioSize, nullptr);
    auto *bar = new ExtraContentIconContainer(player, player->size().toSize(), mainWidget);
    bar->setObjectName(AudioBarName);
    bar->setAttribute(Qt::WA_DeleteOnClose);
    ReaderMainWidget *screen = mainWidget;
    const auto place = [bar, screen] { bar->move(AudioBarLeft, screen->height() - bar->height()); };
    place();
    bar->raise();
    connect(screen, &ReaderMainWidget::readerMainWidgetChangeSize, bar, place);
    connect(bar, &ExtraContentIconContainer::sizeChange, player, &AudioWidget::setAudioSize);
    connect(player, &AudioWidget::sizeChange, bar, [bar, place](int width) {
        bar->resize(width, bar->height());
        place();
    });
    // The bar goes with its player, which its own button, the screen's
    // leaving or a new audio ends; never from inside the button's click.
    connect(player, &AudioWidget::closeClicked, bar, &QWidget::close, Qt::QueuedConnection);
    connect(player, &QObject::destroyed, bar, &QObject::deleteLater);
    connect(player, &AudioWidget::unexistingFile, mainWidget, &ReaderMainWidget::unexistingFile);
}

void ReaderController::openSlide(const QVariantMap &area)
{
    const QJsonObject item = extraContentFirstItem(area);
    QString address;
    if (!item.value(QStringLiteral("serverContent")).toBool())
        address = item.value(QStringLiteral("baseUri")).toString();
    // Only a web address leaves for the desktop's handler.
    if (!address.isEmpty())
        LinkGuard::open(QUrl(address, QUrl::TolerantMode));
}
