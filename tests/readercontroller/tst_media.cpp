// Media and web-content areas of the sample book: video and gallery players
// in windows of their own, the audio bar in the reader screen, web contents
// in the controller's web view.
#include "readerfixture.h"

#include "foundation/messagebox.h"
#include "foundation/safewebview.h"
#include "platform/mediaplayer.h"
#include "platform/soundoutput.h"
#include "reader/extracontentdefinition.h"
#include "readerscreen/audiowidget.h"
#include "readerscreen/extracontenticoncontainer.h"
#include "readerscreen/gallerywidget.h"
#include "readerscreen/graphicsbutton.h"
#include "testsupport/pixelcheck.h"

#include <QFileInfo>
#include <QGraphicsScene>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <QApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

// Counts visible windows only: one that is closed but not yet deleted is still a top-level widget
// and must not be taken for an open player.
QList<ExtraContentIconContainer *> playerWindows()
{
    QList<ExtraContentIconContainer *> windows;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<ExtraContentIconContainer *>(w); window && window->isVisible())
            windows << window;
    }
    return windows;
}

// The audio bars in the reader screen.
QList<ExtraContentIconContainer *> audioBars(QWidget *screen)
{
    QList<ExtraContentIconContainer *> bars;
    // The empty name matches any object name. Only direct children of the screen count, so a
    // container nested deeper or in a window of its own is left out.
    for (auto *bar : screen->findChildren<ExtraContentIconContainer *>(QString(), Qt::FindDirectChildrenOnly))
        if (bar->isVisible())
            bars << bar;
    return bars;
}

// Uses dynamic_cast because a QGraphicsItem is not a QObject and qobject_cast cannot start from
// it. Null when the scene holds no audio widget.
AudioWidget *audioOf(ExtraContentIconContainer *bar)
{
    for (QGraphicsItem *item : bar->scene()->items()) {
        if (auto *audio = dynamic_cast<AudioWidget *>(item))
            return audio;
    }
    return nullptr;
}

void closePlayerWindows()
{
    // The list is a snapshot taken before the first close, so closing does not disturb the loop.
    for (ExtraContentIconContainer *window : playerWindows())
        window->close();
    // Carries out pending deleteLater() calls at once, so that windows which delete themselves
    // that way are gone on return and not at some later turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Two galleries of the test's own on the first page of the book: one
// without pictures, one with two pictures in the issue's extras.
const int kEmptyGallery = 990001;
// Both ids are used as area_id in two tables, and writeTestGalleries() deletes whatever rows carry
// them. They must therefore stay clear of the book's own ids.
const int kFullGallery = 990002;
// Paths relative to the issue's extras folder. Their order and base names matter: the gallery test
// expects "uno" as the first caption.
const QStringList kFullGalleryFiles = {QStringLiteral("gallery/media-test/uno.jpg"),
                                       QStringLiteral("gallery/media-test/due.jpg")};

// Builds the definition with one item per file and the base name as caption:
// "gallery/media-test/uno.jpg" gets "uno". An empty list still gives a valid object with an empty
// "items" array.
QByteArray galleryDefinition(const QStringList &files)
{
    QJsonArray items;
    for (const QString &file : files)
        items << QJsonObject{{"fileName", file},
                             {"caption", QFileInfo(file).baseName()},
                             {"serverContent", false},
                             {"baseUri", QString()}};
    return QJsonDocument(QJsonObject{{"items", items}}).toJson(QJsonDocument::Compact);
}

// Adds the test's galleries to the book's file (present) or takes them out.
bool writeTestGalleries(bool present)
{
    // Carries the result through all steps. Once it is false, the && skips every later prepare and
    // exec, and the function ends with false.
    bool ok = false;
    {
        // A named connection leaves the default one alone. The handle and all queries live in this
        // inner block because they must be destroyed before removeDatabase() below; Qt warns about
        // a connection still in use otherwise.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tst_media"));
        db.setDatabaseName(FileManager::getIssueDbPath(ReaderFixture::issueCode()));
        ok = db.open();
        for (int id : {kEmptyGallery, kFullGallery}) {
            // Old rows go first in both modes, so adding the galleries again after an interrupted
            // run makes no duplicates. Deleting rows that are not there succeeds as well. A table
            // name cannot be bound as a value, hence arg().
            for (const char *table : {"area", "extra_content"}) {
                QSqlQuery remove(db);
                ok = ok && remove.prepare(QStringLiteral("DELETE FROM %1 WHERE area_id = ?").arg(QLatin1String(table)));
                remove.addBindValue(id);
                ok = ok && remove.exec();
            }
        }
        QSqlQuery page(db);
        // next() has to step onto the first row before value() can read it. A book without a page
        // at position 1 makes ok false, and nothing is inserted.
        ok = ok && page.exec(QStringLiteral("SELECT id FROM page WHERE position = 1")) && page.next();
        const QVariant pageId = page.value(0);
        for (int id : {kEmptyGallery, kFullGallery}) {
            if (!present)
                break;
            QSqlQuery area(db);
            ok = ok
                && area.prepare(QStringLiteral("INSERT INTO area (area_id, type, x, y, width, height, x_norm, "
                                               "y_norm, page_id) VALUES (?, 'extra', 10, 10, 50, 50, ?, ?, ?)"));
            // Values are bound by position, so these calls follow the order of the question marks:
            // area_id, x_norm, y_norm, page_id.
            area.addBindValue(id);
            area.addBindValue(1.0 / 595);
            area.addBindValue(1.0 / 842);
            area.addBindValue(pageId);
            ok = ok && area.exec();
            QSqlQuery extra(db);
            ok = ok
                && extra.prepare(QStringLiteral("INSERT INTO extra_content (area_id, page_id, title, caption, type, "
                                                "embedded, view_mode, definition, group_id, restricted, icon) "
                                                "VALUES (?, ?, ?, '', 'gallery', '1', 'thumbnail', ?, 0, '0', '')"));
            // Again by position: area_id, page_id, title, definition. The remaining columns are
            // fixed in the statement.
            extra.addBindValue(id);
            extra.addBindValue(pageId);
            extra.addBindValue(id == kEmptyGallery ? QStringLiteral("Galleria vuota")
                                                   : QStringLiteral("Galleria piena"));
            extra.addBindValue(
                QString::fromUtf8(galleryDefinition(id == kEmptyGallery ? QStringList() : kFullGalleryFiles)));
            ok = ok && extra.exec();
        }
        db.close();
    }
    // Stands outside the block above, after the last handle and query are gone.
    QSqlDatabase::removeDatabase(QStringLiteral("tst_media"));
    // Pictures are needed only when galleries were added and every statement worked; taking out
    // ends here with the result of the deletes.
    if (!present || !ok)
        return ok;
    // File names are appended to this string as they are, so it has to end with its own separator.
    const QString extras = FileManager::getIssueExtrasFolder(ReaderFixture::issueCode());
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    for (const QString &file : kFullGalleryFiles) {
        // QImage::save() does not create folders, so the path is made first.
        QDir().mkpath(QFileInfo(extras + file).path());
        ok = ok && picture.save(extras + file, "JPG");
    }
    return ok;
}

// Finds the gallery in the window's scene the way audioOf() finds the audio; null when there is
// none.
GalleryWidget *galleryOf(ExtraContentIconContainer *window)
{
    for (QGraphicsItem *item : window->scene()->items()) {
        if (auto *gallery = dynamic_cast<GalleryWidget *>(item))
            return gallery;
    }
    return nullptr;
}

} // namespace

// Receives the addresses the desktop's handler would open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Called by name through QDesktopServices, so it must remain a slot with this signature. This
    // class registers nothing itself; the test that uses it sets and unsets the handlers.
    void open(const QUrl &url) { urls << url; }
};

// The tests share one open issue to which two galleries have been added for the whole run. Each
// test clicks an area through the screen's areaClicked signal and then looks at the windows, bars
// or addresses that result. Recorders and spies are made before the click, so they see only what
// their own test causes.
class TestReaderMedia : public QObject
{
    Q_OBJECT
private:
    ReaderFixture f;
    ReaderController *c() const { return f.controller; }
    IssueManager *issue() const { return IssueManager::getInstance(); }
    // The leading :: is needed: inside the class the bare name means this member, which hides the
    // helper of the same name.
    QList<ExtraContentIconContainer *> audioBars() const { return ::audioBars(f.screen()); }

    // The embedded flag has to match as well, so a caller that accepts either kind asks twice. An
    // empty map means that the book has no such area.
    QVariantMap firstArea(const QString &extraType, bool embedded) const
    {
        for (const QVariantMap &area : issue()->getAreas()) {
            if (area.value("extra_type").toString() == extraType && area.value("view_mode").toString() != "inplace"
                && area.value("embedded").toBool() == embedded)
                return area;
        }
        return QVariantMap();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(f.start());
        // The rows go in before openIssue(), so that the issue is opened with the galleries
        // already in its file.
        QVERIFY(writeTestGalleries(true));
        f.openIssue();
    }
    void cleanupTestCase()
    {
        // Players are closed and the reader is stopped before the book's file is changed again.
        closePlayerWindows();
        f.stop();
        QVERIFY(writeTestGalleries(false));
    }

    // Runs before each test. A failed check leaves its test at once, perhaps with a player still
    // open, and the next test would count that window as its own.
    void init() { closePlayerWindows(); }

    // An embedded audio plays in a bar of the reader screen, not in a
    // window of its own: at the screen's bottom beside the left lateral bar,
    // with its time, "No sound" on a machine without sound output and a
    // button that stops it and takes the bar away. A second audio takes the
    // place of the first; without its file nothing opens and nothing asks.
    void anEmbeddedAudioPlaysInABarOfTheReaderScreen()
    {
        const QVariantMap area = firstArea(QStringLiteral("audio"), true);
        QVERIFY(!area.isEmpty());
        const QString file = readExtraContentDefinition(area, QString());
        QVERIFY(QFile::exists(file));
        // Pretends that there is no sound output, so the "No sound" text is expected on every
        // machine. The check is reset with nullptr further down.
        SoundOutput::setCheck([] { return false; });
        QSignalSpy media(c(), &ReaderController::trackMultimedia_sig);
        QSignalSpy inhibit(c(), &ReaderController::inhibitRichText);
        MessageBox::Recorder answers;
        emit f.screen()->areaClicked(area.value("id").toString());
        QCOMPARE(answers.count(), 0);
        QVERIFY(playerWindows().isEmpty());
        QCOMPARE(audioBars().size(), 1);
        ExtraContentIconContainer *bar = audioBars().first();
        QVERIFY(!bar->isWindow());
        AudioWidget *audio = audioOf(bar);
        QVERIFY(audio);
        // One signal per click: argument 1 is the kind of medium, argument 2 the title of the
        // area.
        QCOMPARE(media.count(), 1);
        QCOMPARE(media.at(0).at(1).toString(), QStringLiteral("audio"));
        QCOMPARE(media.at(0).at(2).toString(), area.value("title").toString());
        QCOMPARE(inhibit.count(), 1);
        QCOMPARE(inhibit.at(0).at(0).toBool(), true);

        // Its place and size: the bottom of the screen, as wide as it shows.
        QCOMPARE(bar->geometry(), QRect(QPoint(42, f.screen()->height() - 35), audio->naturalSize()));
        QCOMPARE(audio->size(), QSizeF(audio->naturalSize()));
        QVERIFY(audio->saysNoSound());
        // The time played and the length of the two-second audio.
        QTRY_VERIFY_WITH_TIMEOUT(audio->timeText().endsWith(QStringLiteral(" / 0:02")), 10000);
        // The audio goes on playing while the test runs, so 0:00, 0:01 and 0:02 are all accepted
        // as time played.
        QVERIFY2(QRegularExpression(QStringLiteral("^0:0[0-2] / 0:02$")).match(audio->timeText()).hasMatch(),
                 qPrintable(audio->timeText()));
        QVERIFY(QRectF(QPointF(0, 0), audio->size()).contains(audio->stopAndCloseButton()->geometry()));

        // As the window shows it: the dark bar, its buttons and its texts
        // reading on it, inside the reader window at its bottom.
        QApplication::processEvents();
        const QImage shot = f.window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        TestSupport::saveForLooking(shot, QStringLiteral("audio-bar"));
        // Widget geometry is in logical pixels, while copy() on the image counts device pixels, so
        // rectangles are scaled by this ratio. At a ratio of 2, the 24 by 24 patch at (5, 5)
        // becomes 48 by 48 at (10, 10).
        const qreal dpr = shot.devicePixelRatio();
        const QRect inWindow(bar->mapTo(f.window.get(), QPoint(0, 0)), bar->size());
        // QRect::bottom() is the last row inside the rectangle, hence the minus one: a window 900
        // high ends at row 899.
        QCOMPARE(inWindow.bottom(), f.window->height() - 1);
        const QImage barShot = shot.copy(QRect(inWindow.topLeft() * dpr, inWindow.size() * dpr));
        // The most frequent colour is taken as the bar's background. It has to be dark, with a
        // grey value below 60 of 255, and the patches below are measured against it.
        const QRgb ground = TestSupport::dominantColor(barShot);
        QVERIFY2(qGray(ground) < 60, qPrintable(QColor(ground).name()));
        // One patch for each control or text along the bar, the last at the stop button's actual
        // place. At least 20 pixels must differ from the ground, so an empty or unreadable spot
        // fails with its x in the message.
        for (int x : {5, 34, 64, int(audio->stopAndCloseButton()->x())}) {
            const QRect part(QPoint(x, 5) * dpr, QSize(24, 24) * dpr);
            QVERIFY2(TestSupport::pixelsStandingOut(barShot.copy(part), ground) >= 20,
                     qPrintable(QStringLiteral("nothing reads at x %1").arg(x)));
        }

        // The reader window minimised and back: the audio plays on.
        QPointer<AudioWidget> playing(audio);
        // The QPointer would turn null if minimising destroyed the audio widget, even if a new one
        // took its place on the way back.
        f.window->setWindowState(Qt::WindowMinimized);
        QVERIFY(!playing.isNull());
        f.window->setWindowState(Qt::WindowNoState);
        QTRY_VERIFY(bar->isVisible());
        QVERIFY(!playing.isNull());

        // The screen changes size: the bar keeps to its bottom.
        f.window->resize(1000, 700);
        // Retried, because the bar may follow the resize only after more events have run. With a
        // screen 700 high, y has to become 665.
        QTRY_COMPARE(bar->pos(), QPoint(42, f.screen()->height() - 35));
        f.window->resize(1200, 900);
        QTRY_COMPARE(bar->pos(), QPoint(42, f.screen()->height() - 35));

        // A second audio takes the place of the first.
        QPointer<ExtraContentIconContainer> first(bar);
        emit f.screen()->areaClicked(area.value("id").toString());
        // Runs the deferred deletion of the replaced bar now. From here on the plain pointers bar
        // and audio no longer point to living objects, so both are fetched again before their next
        // use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
        QCOMPARE(audioBars().size(), 1);
        bar = audioBars().first();

        // Its own button stops it and takes it away.
        QPointer<ExtraContentIconContainer> second(bar);
        audio = audioOf(bar);
        MediaPlayer *player = audio->mediaPlayer();
        // The spy stores signal arguments as QVariant, which requires the State type to be
        // registered before the spy is made.
        qRegisterMetaType<MediaPlayer::State>();
        QSignalSpy stopped(player, &MediaPlayer::stateChanged);
        // A graphics view receives its mouse events on the viewport, so the click goes there, with
        // the button's centre mapped from scene to viewport coordinates.
        QTest::mouseClick(bar->viewport(), Qt::LeftButton, Qt::NoModifier,
                          bar->mapFromScene(audio->stopAndCloseButton()->geometry().center()));
        QVERIFY(!stopped.isEmpty());
        // Several state changes may have been recorded; the last one counts, and it must be the
        // stop.
        QCOMPARE(stopped.last().at(0).value<MediaPlayer::State>(), MediaPlayer::StoppedState);
        QTRY_VERIFY(second.isNull());
        QVERIFY(audioBars().isEmpty());
        SoundOutput::setCheck(nullptr);

        // Without its file the click opens nothing and asks nothing.
        QVERIFY(QFile::rename(file, file + ".aside"));
        emit f.screen()->areaClicked(area.value("id").toString());
        // The file gets its name back before the checks, so that a failing check does not leave
        // the book without its audio.
        QVERIFY(QFile::rename(file + ".aside", file));
        QCOMPARE(answers.count(), 0);
        QVERIFY(audioBars().isEmpty());
        // Three clicks, three signals: first audio, second audio and the click without a file. The
        // use is reported even when nothing opens.
        QCOMPARE(media.count(), 3);
    }

    // A gallery opens in a window of its own with its pictures; one without
    // pictures opens nothing.
    void aGalleryOpensOnlyWithPictures_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("pictures"); // 0: no window
        QTest::newRow("empty") << kEmptyGallery << 0;
        // The expected number comes from the file list, so adding a picture there needs no change
        // here.
        QTest::newRow("full") << kFullGallery << int(kFullGalleryFiles.size());
    }
    void aGalleryOpensOnlyWithPictures()
    {
        QFETCH(int, id);
        QFETCH(int, pictures);
        const QVariantMap area = issue()->getArea(QString::number(id));
        QCOMPARE(area.value("extra_type").toString(), QStringLiteral("gallery"));
        QSignalSpy media(c(), &ReaderController::trackMultimedia_sig);
        MessageBox::Recorder answers;
        emit f.screen()->areaClicked(area.value("id").toString());
        QCOMPARE(answers.count(), 0);
        // The click is reported for the empty gallery too, before the test splits into the two
        // cases.
        QCOMPARE(media.count(), 1);
        QCOMPARE(media.at(0).at(1).toString(), QStringLiteral("image"));
        if (pictures == 0) {
            QVERIFY(playerWindows().isEmpty());
            return;
        }
        QCOMPARE(playerWindows().size(), 1);
        GalleryWidget *gallery = galleryOf(playerWindows().first());
        QVERIFY(gallery);
        QCOMPARE(gallery->imageCount(), pictures);
        QVERIFY(!gallery->isFileMissing());
        // The caption belongs to the first file, uno.jpg, which shows that the gallery opens at
        // the first item of its definition.
        QCOMPARE(gallery->currentCaption(), QStringLiteral("uno"));
        closePlayerWindows();
    }

    void aWebContentShowsInTheWebView()
    {
        // Prefers an embedded web content and falls back to one that is not; without either, the
        // test is skipped and does not fail.
        QVariantMap area = firstArea(QStringLiteral("html"), true);
        if (area.isEmpty())
            area = firstArea(QStringLiteral("html"), false);
        if (area.isEmpty())
            QSKIP("the sample book has no web content");
        QSignalSpy media(c(), &ReaderController::trackMultimedia_sig);
        emit f.screen()->areaClicked(area.value("id").toString());
        QCOMPARE(media.count(), 1);
        QCOMPARE(media.at(0).at(1).toString(), QStringLiteral("web"));
        SafeWebView *web = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            // Visibility is part of the search, because a hidden web view can also be among the
            // top-level widgets.
            if (auto *view = qobject_cast<SafeWebView *>(w); view && view->isVisible())
                web = view;
        }
        QVERIFY(web);
        // requestedUrl() is known as soon as the load is asked for, so the test does not wait for
        // the page. Embedded content has to come from a local file; for the other kind any address
        // will do.
        const QUrl requested = web->page()->requestedUrl();
        if (area.value("embedded").toBool())
            QVERIFY2(requested.toString().startsWith(QStringLiteral("file:///")), qPrintable(requested.toString()));
        else
            QVERIFY(!requested.isEmpty());
        web->close();
    }

    void aSlideGoesToTheDesktopsHandler()
    {
        // The reverse preference to the web content test: a slide that is not embedded comes
        // first, an embedded one is the fallback.
        const QVariantMap area = firstArea(QStringLiteral("slide"), false).isEmpty()
            ? firstArea(QStringLiteral("slide"), true)
            : firstArea(QStringLiteral("slide"), false);
        if (area.isEmpty())
            QSKIP("the sample book has no slide");
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        emit f.screen()->areaClicked(area.value("id").toString());
        // Unset straight after the click and before any check: a failed check returns early, and
        // the handlers would then point at a destroyed local catcher.
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        const QJsonObject item = extraContentFirstItem(area);
        // The same rule as for links: server content sends nothing to the desktop, anything else
        // exactly its baseUri.
        if (item.value("serverContent").toBool())
            QVERIFY(catcher.urls.isEmpty());
        else
            QCOMPARE(catcher.urls, QList<QUrl>{QUrl(item.value("baseUri").toString(), QUrl::TolerantMode)});
    }
};

APP_TEST_CLASS(TestReaderMedia)
#include "tst_media.moc"
