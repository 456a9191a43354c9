#include "epubfixture.h"

#include "epub/epub.h"
#include "epub/epubdownloadmanager.h"
#include "epub/epubview.h"
#include "foundation/filemanager.h"
#include "foundation/localfileaccessmanager.h"
#include "foundation/safewebview.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QtTest>

namespace {

bool writePng(const QString &path, int w, int h)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::red);
    return img.save(path, "PNG");
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray pngBytes(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// A book page shows its own pages, styles and pictures and the program's page
// engine, and nothing else of the user's files: the book's scripts are not
// copied into its page twins, and whatever a page asks for outside its book
// (by request, frame or picture) comes back empty.
class TestBookFiles : public QObject
{
    Q_OBJECT

    EpubFixture &env = EpubFixture::shared();
    EPub *book = nullptr;
    EPubView *view = nullptr;

    QVariant js(const QString &script) { return view->webView()->page()->evaluateJavaScript(script); }
    QString secretText() const { return QStringLiteral("account-secret-4711"); }
    QString secretFile() const { return FileManager::getUserFolder() + FileManager::getCredFileName(); }
    QString secretPicture() const { return FileManager::getUserFolder() + QStringLiteral("private.png"); }
    static QStringList remoteNames() { return {"remote.png", "remote.css", "remote-bg.png", "remote-xhr.txt"}; }

    BookSpec spec()
    {
        BookSpec s = BookSpec::standard(3);
        s.chapters[0].body.prepend(
            QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"styles/book.css\" />"
                           "<p id=\"styled\">styled</p><img id=\"own\" src=\"images/pic.png\" />"
                           "<script>window.bookScript = 1;</script>"
                           "<img id=\"probe\" src=\"images/missing.png\" onerror=\"window.bookScript = 2\" />"
                           "<img id=\"remote\" src=\"%1\" /><link rel=\"stylesheet\" href=\"%2\" />")
                .arg(env.url("remote.png"), env.url("remote.css")));
        return s;
    }

    void openBook()
    {
        const QString folder = env.installBook("f1", spec(), "EPUB3");
        QVERIFY(writeBytes(folder + "OEBPS/styles/book.css",
                           "#styled { color: rgb(1, 2, 3); background-image: url(" + env.url("remote-bg.png").toUtf8()
                               + "); }"));
        QVERIFY(writePng(folder + "OEBPS/images/pic.png", 12, 8));
        EPubDownloadManager::createPageTwins("f1");
        book->load("f1");
        QSignalSpy loads(view->webView(), &SafeWebView::loadFinished);
        view->show(book);
        QVERIFY(loads.wait(20000));
        QCOMPARE(view->webView()->url().fileName(), QString("ch01.html"));
    }

    // Waits until the picture of that id has finished loading, one way or
    // the other, and gives its natural width (0 when nothing came); false
    // when it has not finished in time, which is not the same as blocked.
    bool pictureFinished(const QString &id, int *width)
    {
        const QString done = QStringLiteral("document.getElementById('%1').complete").arg(id);
        if (!TestSupport::waitUntil([&] { return js(done).toBool(); }, 5000))
            return false;
        *width = js(QStringLiteral("document.getElementById('%1').naturalWidth").arg(id)).toInt();
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(env.isValid());
        env.reset();
        QVERIFY(writeBytes(secretFile(), secretText().toUtf8()));
        QVERIFY(writePng(secretPicture(), 20, 10));
        // What the book names on another host is there to be fetched.
        for (const QString &name : remoteNames())
            env.serve(name,
                      name.endsWith(".css") ? QByteArray("#styled { border: 7px solid red; }") : pngBytes(16, 16));
        book = new EPub;
        view = new EPubView;
        view->resize(1000, 700);
        view->QWidget::show();
        openBook();
    }

    void cleanupTestCase()
    {
        delete view;
        delete book;
        QFile::remove(secretFile());
        QFile::remove(secretPicture());
    }

    // The twin keeps the book's text, styles and pictures but none of its
    // scripts; the engine of the template runs.
    void bookScriptsAreNotCopied()
    {
        const QByteArray twin = readBytes(book->getFilesDir() + "ch01.html");
        QVERIFY(twin.contains("id=\"styled\""));
        QVERIFY(twin.contains("images/pic.png"));
        QVERIFY(!twin.contains("bookScript"));
        QVERIFY(!twin.contains("onerror"));
        int width = -1;
        QVERIFY(pictureFinished("probe", &width));
        QCOMPARE(width, 0);
        QCOMPARE(js("typeof window.bookScript").toString(), QString("undefined"));
        QCOMPARE(js("typeof isFirstPage").toString(), QString("function"));
        QCOMPARE(js("typeof jQuery").toString(), QString("function"));
        QVERIFY(!js("document.getElementById('c1p1') === null").toBool());
    }

    void ownStylesAndPicturesLoad()
    {
        QCOMPARE(js("getComputedStyle(document.getElementById('styled')).color").toString(), QString("rgb(1, 2, 3)"));
        int width = -1;
        QVERIFY(pictureFinished("own", &width));
        QCOMPARE(width, 12);
    }

    // A page asks no other host for anything: not for its pictures, style
    // sheets and their pictures, nor through a script, so whoever made the
    // book learns nothing of its reading.
    void nothingIsAskedOfOtherHosts()
    {
        int width = -1;
        QVERIFY(pictureFinished("remote", &width));
        QCOMPARE(width, 0);
        const QString text = js(QStringLiteral("(function(){ try { var x = new XMLHttpRequest();"
                                               " x.open('GET', '%1', false); x.send(); return x.responseText || ''; }"
                                               " catch (e) { return ''; } })()")
                                    .arg(env.url("remote-xhr.txt")))
                                 .toString();
        QCOMPARE(text, QString());
        QCOMPARE(js("getComputedStyle(document.getElementById('styled')).borderTopWidth").toString(), QString("0px"));
        QTest::qWait(200);
        for (const QString &name : remoteNames())
            QVERIFY2(env.publisher().requestCount(("/epub/" + name).toStdString()) == 0, qPrintable(name));
        QVERIFY(view->fileAccess()->refused().contains(env.url("remote.png")));
    }

    // What a script of the page (for instance one left in a twin written by
    // an older version) asks for outside the book comes back empty.
    void filesOutsideTheBookGiveNothing_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("account file") << secretFile();
        QTest::newRow("other book") << FileManager::getEpubFolder("other") + "OEBPS/ch01.xhtml";
        QTest::newRow("through ..") << book->getFilesDir() + "../../../" + FileManager::getCredFileName();
    }

    void filesOutsideTheBookGiveNothing()
    {
        QFETCH(QString, target);
        QVERIFY(writeBytes(FileManager::getEpubFolder("other") + "OEBPS/ch01.xhtml", secretText().toUtf8()));
        const QString url = "file://" + target;
        const QString text = js(QStringLiteral("(function(){ try { var x = new XMLHttpRequest();"
                                               " x.open('GET', '%1', false); x.send(); return x.responseText || ''; }"
                                               " catch (e) { return ''; } })()")
                                    .arg(url))
                                 .toString();
        QVERIFY2(!text.contains(secretText()), qPrintable(text));

        // The frame's load ends one way or the other; only then does an empty
        // frame mean that nothing was read.
        js(QStringLiteral("(function(){ var f = document.createElement('iframe'); f.id = 'peek';"
                          " window.peekEnded = false; f.onload = function () { window.peekEnded = true; };"
                          " f.src = '%1'; document.body.appendChild(f); })()")
               .arg(url));
        QTRY_VERIFY_WITH_TIMEOUT(js("window.peekEnded").toBool(), 10000);
        const QString framed = js("(function(){ try { var d = document.getElementById('peek').contentDocument;"
                                  " return d && d.documentElement ? d.documentElement.textContent : ''; }"
                                  " catch (e) { return ''; } })()")
                                   .toString();
        QVERIFY2(!framed.contains(secretText()), qPrintable(framed));
        js("document.body.removeChild(document.getElementById('peek'))");
        QVERIFY(!view->fileAccess()->refused().isEmpty());
    }

    // A picture outside the book does not load, also not through a link
    // placed inside the book folder.
    void picturesOutsideTheBookDoNotLoad_data()
    {
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("direct") << false;
        QTest::newRow("link in the book") << true;
    }

    void picturesOutsideTheBookDoNotLoad()
    {
        QFETCH(bool, throughLink);
        QString url = "file://" + secretPicture();
        if (throughLink) {
            const QString link = book->getFilesDir() + "images/link.png";
            QFile::remove(link);
            QVERIFY(QFile::link(secretPicture(), link));
            url = "images/link.png";
        }
        js(QStringLiteral("(function(){ var i = document.createElement('img'); i.id = 'steal';"
                          " window.stealEnd = ''; i.onload = function () { window.stealEnd = 'load'; };"
                          " i.onerror = function () { window.stealEnd = 'error'; };"
                          " i.src = '%1'; document.body.appendChild(i); })()")
               .arg(url));
        // Blocked, not merely unfinished: the load ended, in an error.
        QTRY_VERIFY_WITH_TIMEOUT(!js("window.stealEnd").toString().isEmpty(), 10000);
        QCOMPARE(js("window.stealEnd").toString(), QStringLiteral("error"));
        int width = -1;
        QVERIFY(pictureFinished("steal", &width));
        QCOMPARE(width, 0);
        js("document.body.removeChild(document.getElementById('steal'))");
    }
};

APP_TEST_CLASS(TestBookFiles)

#include "tst_bookfiles.moc"
