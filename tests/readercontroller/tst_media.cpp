// Media and web-content areas of the sample book: players in windows of
// their own, web contents in the controller's web view.
#include "readerfixture.h"

#include "foundation/messagebox.h"
#include "readerscreen/extracontenticoncontainer.h"
#include "reader/extracontentdefinition.h"

#include <QJsonObject>

#include <QApplication>
#include <QDesktopServices>
#include <QSignalSpy>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

namespace {

QList<ExtraContentIconContainer *> playerWindows()
{
    QList<ExtraContentIconContainer *> windows;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<ExtraContentIconContainer *>(w); window && window->isVisible())
            windows << window;
    }
    return windows;
}

void closePlayerWindows()
{
    for (ExtraContentIconContainer *window : playerWindows())
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Receives the addresses the desktop's handler would open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

class TestReaderMedia : public QObject
{
    Q_OBJECT
private:
    ReaderFixture f;
    ReaderController *c() const { return f.controller; }
    IssueManager *issue() const { return IssueManager::getInstance(); }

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
        f.openIssue();
    }
    void cleanupTestCase()
    {
        closePlayerWindows();
        f.stop();
    }

    void init() { closePlayerWindows(); }

    void anEmbeddedPlayerOpensOnlyWithItsFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("size");
        QTest::newRow("audio") << "audio" << QSize(150, 35);
    }
    void anEmbeddedPlayerOpensOnlyWithItsFile()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, size);
        const QVariantMap area = firstArea(kind, true);
        QVERIFY(!area.isEmpty());
        const QString file = readExtraContentDefinition(area, QString());
        QVERIFY(QFile::exists(file));
        QSignalSpy media(c(), &ReaderController::trackMultimedia_sig);
        QSignalSpy inhibit(c(), &ReaderController::inhibitRichText);
        MessageBox::Recorder answers;
        emit f.screen()->areaClicked(area.value("id").toString());
        QCOMPARE(answers.count(), 0);
        QCOMPARE(playerWindows().size(), 1);
        ExtraContentIconContainer *window = playerWindows().first();
        QCOMPARE(window->size(), size);
        if (kind == QLatin1String("audio"))
            QCOMPARE(window->pos(), QPoint(42, f.window->height() - 35));
        QCOMPARE(media.count(), 1);
        QCOMPARE(media.at(0).at(1).toString(), kind);
        QCOMPARE(media.at(0).at(2).toString(), area.value("title").toString());
        QCOMPARE(inhibit.count(), 1);
        QCOMPARE(inhibit.at(0).at(0).toBool(), true);
        closePlayerWindows();

        // Without its file the click opens nothing and asks nothing.
        QVERIFY(QFile::rename(file, file + ".aside"));
        emit f.screen()->areaClicked(area.value("id").toString());
        QVERIFY(QFile::rename(file + ".aside", file));
        QCOMPARE(answers.count(), 0);
        QVERIFY(playerWindows().isEmpty());
        QCOMPARE(media.count(), 2);
        QCOMPARE(inhibit.count(), 2);
    }

    void aGalleryWithoutPicturesOpensNothing()
    {
        const QVariantMap area = firstArea(QStringLiteral("gallery"), true);
        if (area.isEmpty())
            QSKIP("the sample book has no embedded gallery");
        TestSupport::LogRecorder log;
        emit f.screen()->areaClicked(area.value("id").toString());
        if (log.contains(QStringLiteral("ReaderController::areaClicked() Empty gallery contents")))
            QVERIFY(playerWindows().isEmpty());
        else
            QCOMPARE(playerWindows().size(), 1);
        closePlayerWindows();
    }

    void aWebContentShowsInTheWebView()
    {
        QVariantMap area = firstArea(QStringLiteral("html"), true);
        if (area.isEmpty())
            area = firstArea(QStringLiteral("html"), false);
        if (area.isEmpty())
            QSKIP("the sample book has no web content");
        QSignalSpy media(c(), &ReaderController::trackMultimedia_sig);
        emit f.screen()->areaClicked(area.value("id").toString());
        QCOMPARE(media.count(), 1);
        QCOMPARE(media.at(0).at(1).toString(), QStringLiteral("web"));
        QWebView *web = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *view = qobject_cast<QWebView *>(w); view && view->isVisible())
                web = view;
        }
        QVERIFY(web);
        const QUrl requested = web->page()->mainFrame()->requestedUrl();
        if (area.value("embedded").toBool())
            QVERIFY2(requested.toString().startsWith(QStringLiteral("file:///")), qPrintable(requested.toString()));
        else
            QVERIFY(!requested.isEmpty());
        web->close();
    }

    void aSlideGoesToTheDesktopsHandler()
    {
        const QVariantMap area = firstArea(QStringLiteral("slide"), false).isEmpty()
                                     ? firstArea(QStringLiteral("slide"), true)
                                     : firstArea(QStringLiteral("slide"), false);
        if (area.isEmpty())
            QSKIP("the sample book has no slide");
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        emit f.screen()->areaClicked(area.value("id").toString());
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        const QJsonObject item = extraContentFirstItem(area);
        if (item.value("serverContent").toBool())
            QVERIFY(catcher.urls.isEmpty());
        else
            QCOMPARE(catcher.urls, QList<QUrl>{QUrl(item.value("baseUri").toString(), QUrl::TolerantMode)});
    }
};

APP_TEST_CLASS(TestReaderMedia)
#include "tst_media.moc"
