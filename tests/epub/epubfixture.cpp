/*
 * Builds small EPUB books in memory and hands them to the tests as a zip, as an unpacked folder or
 * as a download from the sample publisher. Everything starts from the map of path to bytes that
 * entries() makes out of a BookSpec; zip() packs that map and writeTo() spreads it on disk. The
 * fixture keeps the served archives in a map that its request handler reads, so both sides take
 * the mutex. reset() clears the state between tests, while the handler itself is registered just
 * once, in the constructor.
 */
#include "epubfixture.h"

#include "testsupport/epubzip.h"

#include "epub/tabcontentsdbmanager.h"
#include "foundation/filemanager.h"
#include "testsupport_user.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Both texts go in through one arg() call, so a "%1" inside the title or body is left as it is.
// Neither is escaped: the caller passes valid XHTML.
QString chapterXhtml(const QString &title, const QString &body)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>%1</title></head>"
                          "<body>%2</body></html>\n")
        .arg(title, body);
}

// The ids are regular so that tests can aim at them: chapter 2 is "ch2" in "ch02.xhtml", its
// heading is "top2" and its ninth paragraph "c2p9".
BookSpec BookSpec::standard(int version)
{
    BookSpec spec;
    spec.version = version;
    for (int c = 1; c <= 3; ++c) {
        QString body = QStringLiteral("<h1 id=\"top%1\">Chapter %1</h1>").arg(c);
        for (int p = 1; p <= 12; ++p)
            body += QStringLiteral("<p id=\"c%1p%2\">Paragraph %2 of chapter %1. %3</p>")
                        .arg(c)
                        .arg(p)
                        .arg(QString(QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit. "))
                                 .repeated(6));
        // One link between chapters, whose target exists because each chapter has twelve
        // paragraphs.
        if (c == 1)
            body += QStringLiteral("<p><a id=\"jump\" href=\"ch02.xhtml#c2p9\">to chapter 2</a></p>");
        Chapter ch;
        ch.id = QStringLiteral("ch%1").arg(c);
        ch.href = QStringLiteral("ch0%1.xhtml").arg(c);
        ch.body = body;
        spec.chapters << ch;
    }
    return spec;
}

// An explicit navHref wins. Otherwise the kind decides, and navVersion overrides version: version
// 3 with navVersion 2 gives "toc.ncx".
QString BookSpec::navigationHref() const
{
    if (!navHref.isEmpty())
        return navHref;
    return (navVersion ? navVersion : version) == 3 ? QStringLiteral("toc.xhtml") : QStringLiteral("toc.ncx");
}

// Keys are paths from the book's top folder. A later insert under the same key replaces the
// earlier one.
QMap<QString, QByteArray> BookSpec::entries() const
{
    QMap<QString, QByteArray> out;
    const int navKind = navVersion ? navVersion : version;
    const QString navPath = navigationHref();
    out.insert(QStringLiteral("mimetype"), "application/epub+zip");
    out.insert(QStringLiteral("META-INF/container.xml"),
               (containerXml.isEmpty()
                    ? QStringLiteral("<?xml version=\"1.0\"?>\n<container version=\"1.0\" "
                                     "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
                                     "<rootfile full-path=\"%1content.opf\" "
                                     "media-type=\"application/oebps-package+xml\"/></rootfiles></container>\n")
                          .arg(prefix())
                    : containerXml)
                   .toUtf8());
    QString manifest;
    QString spine;
    for (const Chapter &c : chapters) {
        manifest += QStringLiteral("<item id=\"%1\" href=\"%2\" media-type=\"%3\"%4/>")
                        .arg(c.id, c.href, c.mediaType,
                             c.fallback.isEmpty() ? QString() : QStringLiteral(" fallback=\"%1\"").arg(c.fallback));
    }
    // A given spineOrder is used as it stands: inSpine is then ignored, and ids may repeat or name
    // something other than a chapter.
    QStringList order = spineOrder;
    if (order.isEmpty()) {
        for (const Chapter &c : chapters) {
            if (c.inSpine)
                order << c.id;
        }
    }
    for (const QString &id : order) {
        // An id that matches no chapter, such as "nav", stays linear.
        bool linear = true;
        for (const Chapter &c : chapters) {
            if (c.id == id)
                linear = c.linear;
        }
        spine +=
            QStringLiteral("<itemref idref=\"%1\"%2/>").arg(id, linear ? QString() : QStringLiteral(" linear=\"no\""));
    }
    // The ids are fixed: "nav" can be named in spineOrder, and "ncx" is what the spine's toc
    // attribute below refers to.
    if (navKind == 3)
        manifest += QStringLiteral("<item id=\"nav\" href=\"%1\" media-type=\"application/xhtml+xml\" "
                                   "properties=\"nav\"/>")
                        .arg(navPath);
    else
        manifest +=
            QStringLiteral("<item id=\"ncx\" href=\"%1\" media-type=\"application/x-dtbncx+xml\"/>").arg(navPath);
    // The package version follows version but the toc attribute follows navKind, so an EPUB 3
    // package can carry an NCX file.
    out.insert(
        prefix() + QStringLiteral("content.opf"),
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" "
                       "version=\"%1\"><metadata/><manifest>%2</manifest><spine%4>%3</spine></package>\n")
            .arg(version == 3 ? QStringLiteral("3.0") : QStringLiteral("2.0"), manifest, spine,
                 navKind == 2 ? QStringLiteral(" toc=\"ncx\"") : QString())
            .toUtf8());
    // The navigation file names the chapters relative to itself.
    const QDir navDir(QLatin1Char('/') + QFileInfo(navPath).path());
    const bool navBeside = !navPath.contains(QLatin1Char('/'));
    // The leading slash on both sides makes the paths absolute, so the working directory plays no
    // part. With the navigation at "nav/toc.xhtml", "ch01.xhtml" becomes "../ch01.xhtml"; beside
    // the chapters, an href is kept unchanged.
    auto fromNav = [&](const QString &href) {
        return navBeside ? href : navDir.relativeFilePath(QLatin1Char('/') + href);
    };
    QString nav = navXml;
    if (nav.isEmpty()) {
        if (navKind == 3) {
            QString items;
            for (const Chapter &c : chapters)
                items += QStringLiteral("<li><a href=\"%1\">%2</a></li>").arg(fromNav(c.href), c.id);
            const QString list = QStringLiteral("<nav epub:type=\"toc\"><ol>%1</ol></nav>").arg(items);
            nav = QStringLiteral(
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
                      "xmlns:epub=\"http://www.idpf.org/2007/ops\"><head><title>toc</title></head><body>"
                      "<section>%1</section></body></html>\n")
                      .arg(list);
        } else {
            QString points;
            // Raised before use, so ids and playOrder start at 1.
            int n = 0;
            for (const Chapter &c : chapters)
                points += QStringLiteral("<navPoint id=\"n%1\" playOrder=\"%1\"><navLabel><text>%2</text></navLabel>"
                                         "<content src=\"%3\"/></navPoint>")
                              .arg(++n)
                              .arg(c.id, fromNav(c.href));
            nav = QStringLiteral(
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" "
                      "version=\"2005-1\"><head/><docTitle><text>Book</text></docTitle><navMap>%1</navMap></ncx>\n")
                      .arg(points);
        }
    }
    out.insert(prefix() + navPath, nav.toUtf8());
    for (const Chapter &c : chapters)
        out.insert(prefix() + c.href, (c.raw.isEmpty() ? chapterXhtml(c.id, c.body) : c.raw).toUtf8());
    // Inserted last and without the package prefix, so an extra file can replace any generated
    // one, even "mimetype".
    for (auto it = extraFiles.cbegin(); it != extraFiles.cend(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

QByteArray zipEntries(const QMap<QString, QByteArray> &entries) { return TestSupport::zipEntries(entries); }

QByteArray BookSpec::zip() const { return zipEntries(entries()); }

// The folder must end with a slash, since the entry's path is simply appended. Stops at the first
// file that can't be opened and leaves those already written.
bool BookSpec::writeTo(const QString &folder) const
{
    const QMap<QString, QByteArray> all = entries();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (it.key().contains(QLatin1String("..")))
            continue; // a climbing name is only listed in the manifest
        const QString path = folder + it.key();
        // Opening a file for writing doesn't create its parent folders.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        f.write(it.value());
    }
    return true;
}

EpubFixture::EpubFixture()
{
    UserTestAccess::setUsername(QStringLiteral("anna"));
    // The handler captures this, so the fixture has to outlive the requests.
    publisher().handle(SamplePublisher::Server::Both, SamplePublisher::Method::Get, "/epub/(.+)",
                       [this](const SamplePublisher::Request &req, SamplePublisher::Response &res) {
                           QByteArray bytes;
                           // Kept apart from the bytes so that an empty archive is still served,
                           // and just an unknown name gives 404.
                           bool found = false;
                           {
                               // Held while the bytes are copied, not while the response is
                               // filled.
                               std::lock_guard<std::mutex> lock(m_mutex);
                               const QString name = QString::fromStdString(req.matches[1].str());
                               found = m_files.contains(name);
                               bytes = m_files.value(name);
                           }
                           if (!found) {
                               res.status = 404;
                               return;
                           }
                           res.set_content(bytes.toStdString(), "application/epub+zip");
                       });
}

// Serving a name again replaces its bytes. url() is called under the lock and so must not take it,
// as std::mutex isn't recursive.
QString EpubFixture::serve(const QString &name, const QByteArray &bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_files.insert(name, bytes);
    return url(name);
}

QString EpubFixture::url(const QString &name) const
{
    return TestSupport::publisher().plainUrl(QStringLiteral("/epub/") + name);
}

void EpubFixture::reset()
{
    TestSupport::resetPublisher();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_files.clear();
    }
    TabContentsDbManager::destroy();
    UserTestAccess::setUsername(QStringLiteral("anna"));
    const QString userFolder = FileManager::getUserFolder();
    // An empty path would make QDir mean the current directory, and its contents would be deleted.
    if (!userFolder.isEmpty())
        QDir(userFolder).removeRecursively();
}

// The version goes into the record as given and isn't checked against spec.version, so the two can
// differ.
QString EpubFixture::installBook(const QString &id, const BookSpec &spec, const QString &version)
{
    const QString folder = FileManager::getEpubFolder(id);
    spec.writeTo(folder);
    QVariantMap record;
    record.insert(QStringLiteral("id"), id);
    record.insert(QStringLiteral("formato"), version);
    record.insert(QStringLiteral("titolo"), QStringLiteral("Book ") + id);
    TabContentsDbManager::getInstance()->insertEPub(record);
    return folder;
}

// Built on the first call, which is also when the user name is set and the route registered.
EpubFixture &EpubFixture::shared()
{
    static EpubFixture fixture;
    return fixture;
}
