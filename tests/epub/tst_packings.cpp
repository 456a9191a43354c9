// Books packed the ways authoring tools and other publishers pack them open
// at their first spine page, read their pages in spine order and have their
// table of contents, in the view as the reader sees it; the publisher's own
// form reads as before.
#include "epubfixture.h"

#include "epub/epub.h"
#include "epub/epubdownloadmanager.h"
#include "epub/epubindexparser.h"
#include "epub/epublateralbar.h"
#include "epub/epubtoolbar.h"
#include "epub/epubview.h"
#include "foundation/filemanager.h"
#include "foundation/messagebox.h"
#include "foundation/safewebview.h"
#include "testsupport/italian.h"
#include "testsupport/pixelcheck.h"

#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(BookSpec)

namespace {

const int kWait = 20000;

QStringList labels(const QVariantList &entries)
{
    QStringList out;
    for (const QVariant &v : entries)
        out << v.toMap().value("label").toString().trimmed();
    return out;
}

QString svgPage(const QString &text)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"400\" height=\"500\" "
                          "viewBox=\"0 0 400 500\"><style type=\"text/css\"><![CDATA[ text { fill: rgb(10, 20, 30); } "
                          "]]></style><rect x=\"0\" y=\"0\" width=\"400\" height=\"500\" fill=\"rgb(200, 210, 240)\"/>"
                          "<text id=\"cover\" x=\"200\" y=\"250\" text-anchor=\"middle\" font-size=\"40\">%1</text>"
                          "</svg>\n")
        .arg(text);
}

Chapter item(const QString &id, const QString &href, const QString &type, const QString &raw, bool inSpine = true)
{
    Chapter c;
    c.id = id;
    c.href = href;
    c.mediaType = type;
    c.raw = raw;
    c.inSpine = inSpine;
    return c;
}

} // namespace

class TestPackings : public QObject
{
    Q_OBJECT

    EpubFixture &env = EpubFixture::shared();
    EPub *book = nullptr;
    EPubView *view = nullptr;
    QSignalSpy *loads = nullptr;

    QVariant js(const QString &script) { return view->webView()->page()->evaluateJavaScript(script); }
    QString loadedPath() const { return QDir::cleanPath(view->webView()->url().toLocalFile()); }
    QString twinPath(const QString &page) const { return QDir::cleanPath(book->getFilesDir() + EPub::twinOf(page)); }
    bool waitLoad(int count)
    {
        QElapsedTimer t;
        t.start();
        while (loads->count() < count && t.elapsed() < kWait)
            QTest::qWait(20);
        return loads->count() >= count && view->webView()->isVisible();
    }

    // Installs the book as the download does (files, record, twins) and
    // shows it.
    void open(const BookSpec &spec, const QString &formato, bool twins = true)
    {
        env.installBook("p1", spec, formato);
        if (twins)
            EPubDownloadManager::createPageTwins("p1");
        book->load("p1");
        loads->clear();
        view->show(book);
    }

    static BookSpec publisher(int version) { return BookSpec::standard(version); }

    // A book of three chapters in the package folder `folder`.
    static BookSpec inFolder(const QString &folder)
    {
        BookSpec spec = BookSpec::standard(3);
        spec.packageFolder = folder;
        return spec;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(env.isValid());
        env.reset();
        book = new EPub;
        view = new EPubView;
        view->resize(1100, 700);
        view->QWidget::show();
        loads = new QSignalSpy(view->webView(), &SafeWebView::loadFinished);
    }

    void cleanupTestCase()
    {
        delete loads;
        delete view;
        delete book;
    }

    void init() { env.reset(); }

    void opensAtTheFirstSpinePage_data()
    {
        QTest::addColumn<BookSpec>("spec");
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QStringList>("toc");
        QTest::addColumn<QString>("firstText");
        const QStringList chapters{"ch01.xhtml", "ch02.xhtml", "ch03.xhtml"};
        const QStringList toc{"ch1", "ch2", "ch3"};

        QTest::newRow("publisher's EPUB 3") << publisher(3) << "EPUB3" << chapters << toc << "Chapter 1";
        QTest::newRow("publisher's EPUB 2") << publisher(2) << "EPUB2" << chapters << toc << "Chapter 1";
        QTest::newRow("package folder EPUB") << inFolder("EPUB") << "EPUB3" << chapters << toc << "Chapter 1";
        QTest::newRow("package at the top") << inFolder("") << "EPUB3" << chapters << toc << "Chapter 1";
        {
            BookSpec spec = inFolder("OPS");
            for (Chapter &c : spec.chapters)
                c.href.prepend("text/");
            spec.navHref = "nav/contents.xhtml";
            QTest::newRow("pages and navigation in subfolders")
                << spec << "EPUB3" << QStringList{"text/ch01.xhtml", "text/ch02.xhtml", "text/ch03.xhtml"} << toc
                << "Chapter 1";
        }
        {
            // The first package file is the book's; a decoy of the
            // publisher's form stands after it.
            BookSpec spec = inFolder("EPUB");
            spec.containerXml =
                "<?xml version=\"1.0\"?><container version=\"1.0\" "
                "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
                "<rootfile full-path=\"book.pdf\" media-type=\"application/pdf\"/>"
                "<rootfile full-path=\"EPUB/content.opf\" media-type=\"application/oebps-package+xml\"/>"
                "<rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
                "</rootfiles></container>";
            BookSpec decoy;
            decoy.chapters << item("decoy", "decoy.xhtml", "application/xhtml+xml",
                                   chapterXhtml("decoy", "<h1>Decoy</h1>"));
            const QMap<QString, QByteArray> decoyFiles = decoy.entries();
            for (const QString &name : {QString("OEBPS/content.opf"), QString("OEBPS/decoy.xhtml")})
                spec.extraFiles.insert(name, decoyFiles.value(name));
            QTest::newRow("several root files") << spec << "EPUB3" << chapters << toc << "Chapter 1";
        }
        {
            BookSpec spec = publisher(3);
            spec.spineOrder = QStringList{"ch3", "ch1", "ch2"};
            QTest::newRow("spine order not the manifest's")
                << spec << "EPUB3" << QStringList{"ch03.xhtml", "ch01.xhtml", "ch02.xhtml"} << toc << "Chapter 3";
        }
        {
            BookSpec spec = publisher(3);
            spec.spineOrder = QStringList{"ch1", "ch2", "ch1", "ch3"};
            spec.chapters[1].linear = false;
            QTest::newRow("page read twice, page not linear")
                << spec << "EPUB3" << QStringList{"ch01.xhtml", "ch02.xhtml", "ch01.xhtml", "ch03.xhtml"} << toc
                << "Chapter 1";
        }
        {
            BookSpec spec = publisher(3);
            spec.spineOrder = QStringList{"nav", "ch1", "ch2", "ch3"};
            QTest::newRow("navigation document in the spine")
                << spec << "EPUB3" << QStringList{"toc.xhtml", "ch01.xhtml", "ch02.xhtml", "ch03.xhtml"} << toc
                << "ch2";
        }
        {
            BookSpec spec = publisher(3);
            spec.chapters.prepend(item("cover", "images/cover.svg", "image/svg+xml", svgPage("Copertina")));
            QTest::newRow("SVG page") << spec << "EPUB3"
                                      << QStringList{"images/cover.svg", "ch01.xhtml", "ch02.xhtml", "ch03.xhtml"}
                                      << QStringList{"cover", "ch1", "ch2", "ch3"} << "Copertina";
        }
        {
            // Chapter 2 comes in a form the view cannot show; its fallback
            // chain leads through a picture to its XHTML page. An entry
            // whose chain leads nowhere is left out.
            BookSpec spec = publisher(3);
            spec.chapters[1] = item("ch2", "ch02.dtb", "application/x-dtbook+xml", "<dtbook/>");
            spec.chapters[1].fallback = "ch2pic";
            spec.chapters.insert(2, item("ch2pic", "images/ch02.png", "image/png", "png", false));
            spec.chapters[2].fallback = "ch2page";
            Chapter page = item("ch2page", "ch02.xhtml", "application/xhtml+xml", QString(), false);
            page.body = "<h1 id=\"top2\">Chapter 2</h1>";
            spec.chapters.insert(3, page);
            spec.chapters << item("loop", "loop.bin", "application/octet-stream", "x");
            spec.chapters.last().fallback = "loop";
            spec.spineOrder = QStringList{"ch1", "ch2", "loop", "ch3"};
            QTest::newRow("fallbacks") << spec << "EPUB3" << QStringList{"ch01.xhtml", "ch02.xhtml", "ch03.xhtml"}
                                       << QStringList{"ch1", "ch2", "ch2pic", "ch2page", "ch3", "loop"} << "Chapter 1";
        }
        {
            BookSpec spec = publisher(3);
            spec.navXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
                          "xmlns:epub=\"http://www.idpf.org/2007/ops\"><head><title>Indice</title></head><body>"
                          "<nav epub:type=\"landmarks\"><ol><li><a href=\"ch03.xhtml\">Landmark</a></li></ol></nav>"
                          "<div><nav epub:type=\"toc\" id=\"toc\"><h2>Indice</h2><ol>"
                          "<li><a href=\"ch01.xhtml\">Uno</a></li><li><a href=\"ch02.xhtml\">Due</a>"
                          "<ol><li><a href=\"ch02.xhtml#c2p3\">Due.1</a></li></ol></li>"
                          "<li><a href=\"ch03.xhtml\">Tre</a></li></ol></nav></div></body></html>\n";
            QTest::newRow("navigation document without section")
                << spec << "EPUB3" << chapters << QStringList{"Uno", "Due", "Due.1", "Tre"} << "Chapter 1";
        }
        {
            BookSpec spec = publisher(3);
            spec.navVersion = 2;
            QTest::newRow("EPUB 3 with an NCX file only") << spec << "EPUB3" << chapters << toc << "Chapter 1";
        }
        {
            BookSpec spec = publisher(2);
            spec.navHref = "meta/book.ncx";
            QTest::newRow("NCX file of another name") << spec << "EPUB2" << chapters << toc << "Chapter 1";
        }
    }

    void opensAtTheFirstSpinePage()
    {
        QFETCH(BookSpec, spec);
        QFETCH(QString, formato);
        QFETCH(QStringList, pages);
        QFETCH(QStringList, toc);
        QFETCH(QString, firstText);
        open(spec, formato);

        QCOMPARE(book->getFilesDir(), FileManager::getEpubFolder("p1") + spec.prefix());
        QCOMPARE(book->getPages(), pages);
        QCOMPARE(labels(book->getIndex()), toc);
        QCOMPARE(labels(book->getIndex()).size(), view->indexPanel()->listWidget()->count());
        // Entries name files of the package folder, wherever the
        // navigation file stands.
        for (const QVariant &v : book->getIndex()) {
            const QString href = v.toMap().value("href").toString().section('#', 0, 0);
            QVERIFY2(QFile::exists(book->getFilesDir() + href), qPrintable(href));
        }

        // The view shows the twin of the first spine page, with the page
        // engine and the page's text.
        QVERIFY(waitLoad(1));
        QCOMPARE(loadedPath(), twinPath(pages.first()));
        QCOMPARE(js("typeof isFirstPage").toString(), QString("function"));
        const QString text = js("document.body.textContent").toString();
        QVERIFY2(text.contains(firstText), qPrintable(text));
        QVERIFY(!text.contains("Decoy"));

        // The last chapter's entry of the table of contents opens it.
        const QVariantList index = book->getIndex();
        QString href;
        for (const QVariant &v : index) {
            const QString h = v.toMap().value("href").toString();
            if (h.endsWith("ch03.xhtml"))
                href = h;
        }
        QVERIFY(!href.isEmpty());
        QVERIFY(QMetaObject::invokeMethod(view, "indexSelection_slot", Qt::DirectConnection, Q_ARG(QString, href)));
        QVERIFY(waitLoad(2));
        QVERIFY(book->getPage(book->getCurrentPosition()).endsWith("ch03.xhtml"));
        QCOMPARE(loadedPath(), twinPath(book->getPage(book->getCurrentPosition())));
        QVERIFY(js("document.body.textContent").toString().contains("Chapter 3"));
    }

    // Page turns follow the spine: a page read twice comes twice, the page
    // that is not linear in its place.
    void pageTurnsFollowTheSpine()
    {
        BookSpec spec = BookSpec::standard(3);
        spec.spineOrder = QStringList{"ch2", "ch1", "ch2", "ch3"};
        spec.chapters[0].linear = false;
        open(spec, "EPUB3");
        QVERIFY(waitLoad(1));
        QStringList read{QFileInfo(loadedPath()).fileName()};
        for (int turn = 2; turn <= 4; ++turn) {
            js("goToLastPage()");
            view->nextBar()->changeButton()->click();
            QVERIFY(waitLoad(turn));
            read << QFileInfo(loadedPath()).fileName();
            QCOMPARE(book->getCurrentPosition(), turn - 1);
        }
        QCOMPARE(read, (QStringList{"ch02.html", "ch01.html", "ch02.html", "ch03.html"}));
        // Back from the last page comes the second reading of chapter 2.
        js("document.body.scrollLeft = 0; currentScrollPosition = 0;");
        view->previousBar()->changeButton()->click();
        QVERIFY(waitLoad(5));
        QCOMPARE(book->getCurrentPosition(), 2);
        QCOMPARE(QFileInfo(loadedPath()).fileName(), QString("ch02.html"));
    }

    // A link between pages in a subfolder of the package folder, as the page
    // engine resolves it, opens the page it names at its anchor.
    void linksBetweenPagesInSubfolders()
    {
        BookSpec spec = inFolder("OPS");
        for (Chapter &c : spec.chapters)
            c.href.prepend("text/");
        open(spec, "EPUB3");
        QVERIFY(waitLoad(1));
        const QUrl link(js("document.getElementById('jump').href").toString());
        QVERIFY2(link.isLocalFile(), qPrintable(link.toString()));
        QVERIFY(QMetaObject::invokeMethod(view, "urlClicked_slot", Qt::DirectConnection, Q_ARG(QUrl, link)));
        QVERIFY(waitLoad(2));
        QCOMPARE(book->getCurrentPosition(), 1);
        QCOMPARE(loadedPath(), twinPath("text/ch02.xhtml"));
        QCOMPARE(js("currentParagraphID").toString(), QString("c2p9"));
    }

    // A book unpacked before its pages had twins (another package folder,
    // an SVG page) gets them when it is shown.
    void twinsAreWrittenForBooksUnpackedEarlier()
    {
        BookSpec spec = inFolder("EPUB");
        spec.chapters.prepend(item("cover", "cover.svg", "image/svg+xml", svgPage("Copertina")));
        open(spec, "EPUB3", false);
        QVERIFY(waitLoad(1));
        QCOMPARE(loadedPath(), twinPath("cover.svg"));
        QVERIFY(QFile::exists(twinPath("ch03.xhtml")));

        // As the reader sees it: the SVG page over the page area, with its
        // own style, and the table of contents beside it.
        QTRY_VERIFY_WITH_TIMEOUT(js("document.getElementById('cover') !== null").toBool(), kWait);
        QCOMPARE(js("getComputedStyle(document.getElementById('cover')).fill").toString(), QString("rgb(10, 20, 30)"));
        QVERIFY(js("document.getElementById('cover').getBoundingClientRect().width").toDouble() > 50);
        view->toolBar()->indexButton()->click();
        const QImage shot = TestSupport::takeShot(view, "epub-svg-page.png");
        view->toolBar()->indexButton()->click();
        // The page's fill colour is on the screen, left of the panel.
        const QRect page(view->webView()->mapTo(view, QPoint(0, 0)), QSize(300, view->webView()->height()));
        int fill = 0;
        for (int y = page.top(); y < page.bottom(); y += 4)
            for (int x = page.left(); x < page.right(); x += 4)
                if (shot.pixelColor(x, y) == QColor(200, 210, 240))
                    ++fill;
        QVERIFY2(fill > 500, qPrintable(QString::number(fill)));
    }

    // A book without a page the view can show says so, in Italian, and
    // shows nothing of its folder.
    void bookWithoutReadablePages()
    {
        TestSupport::Italian italian;
        QVERIFY(italian.loaded());
        BookSpec spec;
        spec.chapters << item("pic", "images/pic.png", "image/png", "png")
                      << item("dtb", "book.dtb", "application/x-dtbook+xml", "<dtbook/>");
        MessageBox::Recorder boxes;
        open(spec, "EPUB3");
        QCOMPARE(book->getPagesCount(), 0);
        QCOMPARE(boxes.count(MessageBox::Kind::Information), 1);
        QCOMPARE(boxes.last().text, QString("Questo libro non si può leggere"));
        QCOMPARE(boxes.last().informativeText, QString("Non ha pagine che il lettore possa mostrare."));
        QTest::qWait(300);
        QCOMPARE(loads->count(), 0);
        QVERIFY(!view->webView()->isVisible());

        // The next book shows again.
        open(BookSpec::standard(3), "EPUB3");
        QVERIFY(waitLoad(1));
        QCOMPARE(QFileInfo(loadedPath()).fileName(), QString("ch01.html"));
    }

    // Removing a book removes its pages wherever its package lies; the
    // downloaded archive stays, as for the publisher's books.
    void removingABookRemovesItsPackage_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("publisher") << "OEBPS";
        QTest::newRow("EPUB folder") << "EPUB";
        QTest::newRow("book's top") << "";
    }
    void removingABookRemovesItsPackage()
    {
        QFETCH(QString, folder);
        const QString dir = env.installBook("p1", inFolder(folder), "EPUB3");
        QVERIFY(QFile(dir + "archive.zip").open(QIODevice::WriteOnly));
        FileManager::createEpubInstalledMarker("p1");
        EPub::removeBook("p1");
        QVERIFY(!FileManager::isEpubInstalled("p1"));
        QStringList left = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QCOMPARE(left, QStringList{"archive.zip"});
    }
};

APP_TEST_CLASS(TestPackings)

#include "tst_packings.moc"
