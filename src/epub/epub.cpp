#include "epub/epub.h"

#include "epub/epubindexparser.h"
#include "epub/tabcontentsdbmanager.h"
#include "foundation/filemanager.h"
#include "foundation/pathguard.h"

#include <QDebug>
#include <QFile>
#include <QXmlStreamReader>

namespace {

QString fileNamePart(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

} // namespace

EPub::EPub(QObject *parent)
    : QObject(parent)
{}

void EPub::load(const QString &id)
{
    m_position = 0;
    m_pages.clear();
    m_spine.clear();
    m_id = id;
    const QVariantMap row = TabContentsDbManager::getInstance()->getEPubById(id);
    const QString version = row.value(QStringLiteral("formato")).toString();
    const QMap<QString, QString> paths = getPathsById(id, version);
    m_main_dir = paths.value(QStringLiteral("main_dir"));
    m_mime_file = paths.value(QStringLiteral("mime_file"));
    m_container_file = paths.value(QStringLiteral("container_file"));
    m_files_dir = paths.value(QStringLiteral("files_dir"));
    m_toc_file = paths.value(QStringLiteral("toc_file"));
    m_root_file = paths.value(QStringLiteral("root_file"));
    m_spine = getSpine(m_root_file);
    m_pages = getPages(m_root_file, m_spine);
    m_index = buildEPubIndex(m_toc_file, version);
}

QString EPub::getPage(int index)
{
    if (index < 0 || index >= m_pages.size())
        return QString();
    m_position = index;
    return m_pages.at(index);
}

QString EPub::getFirstPage() { return getPage(0); }
QString EPub::getLastPage() { return getPage(m_pages.size() - 1); }
QString EPub::getNextPage() { return getPage(m_position + 1); }
QString EPub::getPreviousPage() { return getPage(m_position - 1); }

bool EPub::setCurrentPage(const QString &path)
{
    QString name = fileNamePart(path);
    name.replace(QStringLiteral(".html"), QStringLiteral(".xhtml"));
    for (int i = 0; i < m_pages.size(); ++i) {
        if (fileNamePart(m_pages.at(i)) == name) {
            m_position = i;
            return true;
        }
    }
    return false;
}

QMap<QString, QString> EPub::getPathsById(const QString &id, const QString &version)
{
    QMap<QString, QString> paths;
    // An id that is not one safe path component gives no book folder
    // (FileManager refuses it); every path then stays empty rather than
    // pointing at the working directory.
    const QString mainDir = FileManager::getEpubFolder(id);
    const QString filesDir = mainDir.isEmpty() ? QString() : mainDir + QStringLiteral("OEBPS/");
    QString tocFile;
    if (version.compare(QLatin1String("EPUB3"), Qt::CaseInsensitive) == 0) {
        tocFile = filesDir.isEmpty() ? QString() : filesDir + QStringLiteral("toc.xhtml");
    } else if (version.compare(QLatin1String("EPUB2"), Qt::CaseInsensitive) == 0) {
        tocFile = filesDir.isEmpty() ? QString() : filesDir + QStringLiteral("toc.ncx");
    } else {
        qWarning() << "EPub::getPathsById() Unknown EPub version" << version << " or index not needed";
    }
    const QString containerFile = mainDir.isEmpty() ? QString() : mainDir + QStringLiteral("META-INF/container.xml");
    paths.insert(QStringLiteral("main_dir"), mainDir);
    paths.insert(QStringLiteral("mime_file"), mainDir.isEmpty() ? QString() : mainDir + QStringLiteral("mimetype"));
    paths.insert(QStringLiteral("container_file"), containerFile);
    paths.insert(QStringLiteral("files_dir"), filesDir);
    paths.insert(QStringLiteral("toc_file"), tocFile);
    paths.insert(QStringLiteral("root_file"), mainDir.isEmpty() ? QString() : getRootFile(containerFile, mainDir));
    return paths;
}

QString EPub::getRootFile(const QString &containerFile, const QString &mainDir)
{
    QString result;
    QFile file(containerFile);
    if (containerFile.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return result;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("rootfile")) {
            const QString fullPath = xml.attributes().value(QLatin1String("full-path")).toString();
            // The book names its package file: it must lie inside the book.
            if (!fullPath.isEmpty())
                result = PathGuard::safeJoin(mainDir, fullPath, "EPub::getRootFile()");
        }
    }
    file.close();
    return result;
}

QStringList EPub::getSpine(const QString &rootFile)
{
    QStringList spine;
    QFile file(rootFile);
    if (rootFile.isEmpty() || !file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return spine;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("itemref")) {
            const QString idref = xml.attributes().value(QLatin1String("idref")).toString();
            if (!idref.isEmpty())
                spine << idref;
        }
    }
    return spine;
}

QStringList EPub::getPages(const QString &rootFile, const QStringList &spine)
{
    QStringList pages;
    QFile file(rootFile);
    if (rootFile.isEmpty() || !file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return pages;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("item")) {
            const QXmlStreamAttributes attrs = xml.attributes();
            if (spine.contains(attrs.value(QLatin1String("id")).toString())
                && attrs.value(QLatin1String("media-type")) == QLatin1String("application/xhtml+xml"))
                pages << attrs.value(QLatin1String("href")).toString();
        }
    }
    return pages;
}

QVariantList EPub::buildEPubIndex(const QString &tocFile, const QString &version)
{
    EPubIndexParser parser;
    if (version.compare(QLatin1String("EPUB3"), Qt::CaseInsensitive) == 0)
        return parser.parseEPub3Index(tocFile);
    if (version.compare(QLatin1String("EPUB2"), Qt::CaseInsensitive) == 0)
        return parser.parseEPub2Index(tocFile);
    qWarning() << "EPub::buildEPubIndex() Not building index because of unknown EPub version" << version;
    return QVariantList();
}
