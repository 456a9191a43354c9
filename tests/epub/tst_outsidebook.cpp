// What a book names cannot lead out of it: links leave the program only for
// web and mail, the package file and the pages must lie inside the book.
#include "epubfixture.h"

#include "epub/epub.h"
#include "epub/epubdownloadmanager.h"
#include "epub/epubview.h"
#include "foundation/filemanager.h"
#include "foundation/messagebox.h"
#include "foundation/safewebview.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Receives the addresses handed to the desktop.
class DesktopUrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void handle(const QUrl &url) { urls << url; }
};

class TestOutsideBook : public QObject
{
    Q_OBJECT

    EpubFixture &env = EpubFixture::shared();

    static bool writeText(const QString &path, const QByteArray &text)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    }

private slots:
    void initTestCase() { QVERIFY(env.isValid()); }
    void init() { env.reset(); }

    void linkSchemes_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("http") << "http://example.org/a" << true;
        QTest::newRow("https") << "https://example.org/b?x=1" << true;
        QTest::newRow("mailto") << "mailto:autore@example.org" << true;
        QTest::newRow("upper-case HTTPS") << "HTTPS://example.org/c" << true;
        QTest::newRow("ftp") << "ftp://example.org/file" << false;
        QTest::newRow("smb") << "smb://server/share" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("tel") << "tel:+390000000" << false;
        QTest::newRow("own scheme") << "myapp://run?cmd=x" << false;
    }

    void linkSchemes()
    {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        const QUrl link(url);
        DesktopUrlCatcher catcher;
        const QString scheme = link.scheme().toLower();
        QDesktopServices::setUrlHandler(scheme, &catcher, "handle");
        MessageBox::Recorder boxes;
        EPubView view;
        QVERIFY(QMetaObject::invokeMethod(&view, "urlClicked_slot", Qt::DirectConnection, Q_ARG(QUrl, link)));
        QDesktopServices::unsetUrlHandler(scheme);
        QCOMPARE(catcher.urls.size(), opened ? 1 : 0);
        // A refused link is reported to the user.
        QCOMPARE(boxes.count(MessageBox::Kind::Information), opened ? 0 : 1);
        if (opened)
            QCOMPARE(catcher.urls.first(), link);
    }

    void packageFileStaysInsideTheBook_data()
    {
        QTest::addColumn<QString>("fullPath");
        QTest::addColumn<bool>("inside");
        QTest::newRow("usual") << "OEBPS/content.opf" << true;
        QTest::newRow("dot inside") << "OEBPS/./content.opf" << true;
        QTest::newRow("up and back in") << "OEBPS/../OEBPS/content.opf" << true;
        QTest::newRow("parent") << "../content.opf" << false;
        QTest::newRow("far up") << "../../../../etc/content.opf" << false;
        QTest::newRow("up from a folder") << "OEBPS/../../content.opf" << false;
        QTest::newRow("absolute") << "/etc/content.opf" << false;
    }

    void packageFileStaysInsideTheBook()
    {
        QFETCH(QString, fullPath);
        QFETCH(bool, inside);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString mainDir = dir.path() + "/book/";
        const QString container = mainDir + "META-INF/container.xml";
        QVERIFY(writeText(container,
                          "<?xml version=\"1.0\"?>"
                          "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
                          "<rootfiles><rootfile full-path=\""
                              + fullPath.toUtf8()
                              + "\" media-type=\"application/oebps-package+xml\"/></rootfiles></container>"));
        const QString root = EPub::getRootFile(container, mainDir);
        if (inside) {
            QCOMPARE(QDir::cleanPath(root), QDir::cleanPath(mainDir + "OEBPS/content.opf"));
        } else {
            QVERIFY2(root.isEmpty(), qPrintable(root));
        }
    }

    // A page of the package file that lies outside the book is not shown,
    // even when a file is there.
    void pageOutsideTheBookIsNotLoaded()
    {
        BookSpec spec = BookSpec::standard(3);
        Chapter outside;
        outside.id = "out";
        outside.href = "../../outside.xhtml";
        outside.body = "<p>outside</p>";
        spec.chapters.prepend(outside);
        env.installBook("o1", spec, "EPUB3");
        EPubDownloadManager::createPageTwins("o1");
        EPub book;
        book.load("o1");
        const QString outsideTwin = QDir::cleanPath(book.getFilesDir() + "../../outside.html");
        QVERIFY(!outsideTwin.startsWith(QDir::cleanPath(FileManager::getEpubFolder("o1"))));
        QVERIFY(writeText(outsideTwin, "<html><body><p id=\"secret\">not of the book</p></body></html>"));

        EPubView view;
        view.resize(900, 600);
        view.QWidget::show();
        QSignalSpy loads(view.webView(), &SafeWebView::loadFinished);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("EPubView::loadPage\\(\\) Refused page outside the book"));
        view.show(&book);
        QTest::qWait(300);
        QCOMPARE(loads.count(), 0);
        QVERIFY(view.webView()->url().fileName() != "outside.html");
        QVERIFY(!view.webView()->page()->toHtml().contains("not of the book"));
        QFile::remove(outsideTwin);
    }
};

APP_TEST_CLASS(TestOutsideBook)
#include "tst_outsidebook.moc"
