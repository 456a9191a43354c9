#include "epubfixture.h"

#include "testsupport/epubzip.h"

#include "epub/tabcontentsdbmanager.h"
#include "foundation/filemanager.h"
#include "testsupport_user.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString chapterXhtml(const QString &title, const QString &body)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>%1</title></head>"
                          "<body>%2</body></html>\n")
        .arg(title, body);
}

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

QMap<QString, QByteArray> BookSpec::entries() const
{
    QMap<QString, QByteArray> out;
    out.insert(QStringLiteral("mimetype"), "application/epub+zip");
    out.insert(QStringLiteral("META-INF/container.xml"),
               (containerXml.isEmpty()
                    ? QStringLiteral("<?xml version=\"1.0\"?>\n<container version=\"1.0\" "
                                     "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
                                     "<rootfile full-path=\"OEBPS/content.opf\" "
                                     "media-type=\"application/oebps-package+xml\"/></rootfiles></container>\n")
                    : containerXml)
                   .toUtf8());
    QString manifest;
    QString spine;
    for (const Chapter &c : chapters)
        manifest += QStringLiteral("<item id=\"%1\" href=\"%2\" media-type=\"%3\"/>").arg(c.id, c.href, c.mediaType);
    QStringList order = spineOrder;
    if (order.isEmpty()) {
        for (const Chapter &c : chapters) {
            if (c.inSpine)
                order << c.id;
        }
    }
    for (const QString &id : order)
        spine += QStringLiteral("<itemref idref=\"%1\"/>").arg(id);
    if (version == 3)
        manifest += QStringLiteral("<item id=\"nav\" href=\"toc.xhtml\" media-type=\"application/xhtml+xml\" "
                                   "properties=\"nav\"/>");
    else
        manifest += QStringLiteral("<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>");
    out.insert(
        QStringLiteral("OEBPS/content.opf"),
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" "
                       "version=\"%1\"><metadata/><manifest>%2</manifest><spine>%3</spine></package>\n")
            .arg(version == 3 ? QStringLiteral("3.0") : QStringLiteral("2.0"), manifest, spine)
            .toUtf8());
    QString nav = navXml;
    if (nav.isEmpty()) {
        if (version == 3) {
            QString items;
            for (const Chapter &c : chapters)
                items += QStringLiteral("<li><a href=\"%1\">%2</a></li>").arg(c.href, c.id);
            nav = QStringLiteral(
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
                      "xmlns:epub=\"http://www.idpf.org/2007/ops\"><head><title>toc</title></head><body>"
                      "<section><nav epub:type=\"toc\"><ol>%1</ol></nav></section></body></html>\n")
                      .arg(items);
        } else {
            QString points;
            int n = 0;
            for (const Chapter &c : chapters)
                points += QStringLiteral("<navPoint id=\"n%1\" playOrder=\"%1\"><navLabel><text>%2</text></navLabel>"
                                         "<content src=\"%3\"/></navPoint>")
                              .arg(++n)
                              .arg(c.id, c.href);
            nav = QStringLiteral(
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" "
                      "version=\"2005-1\"><head/><docTitle><text>Book</text></docTitle><navMap>%1</navMap></ncx>\n")
                      .arg(points);
        }
    }
    out.insert(version == 3 ? QStringLiteral("OEBPS/toc.xhtml") : QStringLiteral("OEBPS/toc.ncx"), nav.toUtf8());
    for (const Chapter &c : chapters)
        out.insert(QStringLiteral("OEBPS/") + c.href, chapterXhtml(c.id, c.body).toUtf8());
    return out;
}

QByteArray zipEntries(const QMap<QString, QByteArray> &entries) { return TestSupport::zipEntries(entries); }

QByteArray BookSpec::zip() const { return zipEntries(entries()); }

bool BookSpec::writeTo(const QString &folder) const
{
    const QMap<QString, QByteArray> all = entries();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (it.key().contains(QLatin1String("..")))
            continue; // a climbing name is only listed in the manifest
        const QString path = folder + it.key();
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
    publisher().handle(SamplePublisher::Server::Both, SamplePublisher::Method::Get, "/epub/(.+)",
                       [this](const SamplePublisher::Request &req, SamplePublisher::Response &res) {
                           QByteArray bytes;
                           bool found = false;
                           {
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
    if (!userFolder.isEmpty())
        QDir(userFolder).removeRecursively();
}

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

EpubFixture &EpubFixture::shared()
{
    static EpubFixture fixture;
    return fixture;
}
