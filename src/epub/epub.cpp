#include "epub/epub.h"

#include "epub/epubindexparser.h"
#include "epub/tabcontentsdbmanager.h"
#include "foundation/filemanager.h"
#include "foundation/pathguard.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QXmlStreamReader>

#include <functional>

namespace {

QString fileNamePart(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

// A media type without its parameters, in lower case.
QString plainType(const QStringRef &type)
{
    const int semicolon = type.indexOf(QLatin1Char(';'));
    return (semicolon < 0 ? type : type.left(semicolon)).trimmed().toString().toLower();
}

// The page kinds the view shows: XHTML and SVG content documents.
bool isShown(const QString &type)
{
    return type == QLatin1String("application/xhtml+xml") || type == QLatin1String("image/svg+xml");
}

struct ManifestItem {
    QString href;
    QString type;
    QString fallback;
    QStringList properties;
};

// What the reader needs of a package file: the manifest by id, the ids of
// the spine in order and the spine's NCX (EPUB 2).
struct Package {
    QMap<QString, ManifestItem> items;
    QStringList itemOrder;
    QString spineToc;
};

Package readPackage(const QString &rootFile)
{
    Package package;
    QFile file(rootFile);
    if (rootFile.isEmpty() || !file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return package;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes attrs = xml.attributes();
        if (xml.name() == QLatin1String("item")) {
            const QString id = attrs.value(QLatin1String("id")).toString();
            if (id.isEmpty() || package.items.contains(id))
                continue;
            ManifestItem item;
            item.href = attrs.value(QLatin1String("href")).toString();
            item.type = plainType(attrs.value(QLatin1String("media-type")));
            item.fallback = attrs.value(QLatin1String("fallback")).toString();
            item.properties = attrs.value(QLatin1String("properties"))
                                  .toString()
                                  .simplified()
                                  .split(QLatin1Char(' '), Qt::SkipEmptyParts);
            package.items.insert(id, item);
            package.itemOrder << id;
        } else if (xml.name() == QLatin1String("spine")) {
            package.spineToc = attrs.value(QLatin1String("toc")).toString();
        }
    }
    return package;
}

// The href of the item to show for a spine entry: the item itself when the
// view shows its kind, else the first of its fallback chain that it shows;
// empty when there is none.
QString shownHref(const Package &package, const QString &id)
{
    QString current = id;
    QStringList seen;
    while (package.items.contains(current) && !seen.contains(current)) {
        const ManifestItem &item = package.items[current];
        if (isShown(item.type))
            return item.href;
        seen << current;
        current = item.fallback;
    }
    return QString();
}

// The manifest's navigation document (EPUB 3) and NCX file (EPUB 2),
// relative to the package folder; empty when the manifest names none.
QString navigationHref(const Package &package)
{
    for (const QString &id : package.itemOrder) {
        const ManifestItem &item = package.items[id];
        if (item.properties.contains(QLatin1String("nav")) && item.type == QLatin1String("application/xhtml+xml"))
            return item.href;
    }
    return QString();
}

QString ncxHref(const Package &package)
{
    if (package.items.contains(package.spineToc))
        return package.items[package.spineToc].href;
    for (const QString &id : package.itemOrder) {
        if (package.items[id].type == QLatin1String("application/x-dtbncx+xml"))
            return package.items[id].href;
    }
    return QString();
}

bool isVersion(const QString &version, const char *name)
{
    return version.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The local name of the first element of an XML file; empty when the file
// cannot be read.
QString rootElementName(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QXmlStreamReader xml(&file);
    while (!xml.atEnd() && !xml.hasError()) {
        if (xml.readNext() == QXmlStreamReader::StartElement)
            return xml.name().toString();
    }
    return QString();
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
    // The entries of a navigation file name their pages relative to the
    // file itself; the view reads them relative to the package folder.
    const QString tocDir = QFileInfo(m_toc_file).path();
    if (!m_toc_file.isEmpty() && QDir::cleanPath(tocDir) != QDir::cleanPath(m_files_dir)) {
        for (QVariant &v : m_index) {
            QVariantMap entry = v.toMap();
            const QString href = entry.value(QStringLiteral("href")).toString();
            if (!QUrl(href).scheme().isEmpty())
                continue; // a web address stays as it is
            const int hash = href.indexOf(QLatin1Char('#'));
            const QString path = hash < 0 ? href : href.left(hash);
            const QString target = path.isEmpty() ? m_toc_file : QDir::cleanPath(tocDir + QLatin1Char('/') + path);
            entry.insert(QStringLiteral("href"),
                         QDir(m_files_dir).relativeFilePath(target) + (hash < 0 ? QString() : href.mid(hash)));
            v = entry;
        }
    }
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

QString EPub::twinOf(const QString &page)
{
    QString twin = page;
    twin.replace(QStringLiteral(".xhtml"), QStringLiteral(".html"));
    // A page of another name (an SVG page, an XHTML page named ".html")
    // gets its twin beside it under its whole name.
    if (twin == page)
        twin += QStringLiteral(".html");
    return twin;
}

bool EPub::setCurrentPage(const QString &path)
{
    // Of two matching pages (a page read twice) the current one stays,
    // else the first is taken.
    auto choose = [this](const std::function<bool(const QString &)> &matches) {
        int found = -1;
        for (int i = 0; i < m_pages.size(); ++i) {
            if (!matches(m_pages.at(i)))
                continue;
            if (i == m_position || found < 0)
                found = i;
            if (i == m_position)
                break;
        }
        if (found >= 0)
            m_position = found;
        return found >= 0;
    };
    // A full path names the page or its twin in the package folder.
    QString local = path;
    if (local.startsWith(QLatin1String("file:")))
        local.remove(0, 5);
    if (QDir::isAbsolutePath(local) && !m_files_dir.isEmpty()) {
        const QString target = QDir::cleanPath(local);
        if (choose([&](const QString &page) {
                return target == QDir::cleanPath(m_files_dir + page)
                    || target == QDir::cleanPath(m_files_dir + twinOf(page));
            }))
            return true;
    }
    // Otherwise the file name alone decides.
    const QString name = fileNamePart(path);
    return choose(
        [&](const QString &page) { return fileNamePart(page) == name || fileNamePart(twinOf(page)) == name; });
}

QMap<QString, QString> EPub::getPathsById(const QString &id, const QString &version)
{
    QMap<QString, QString> paths;
    // An id that is not one safe path component gives no book folder
    // (FileManager refuses it); every path then stays empty rather than
    // pointing at the working directory.
    const QString mainDir = FileManager::getEpubFolder(id);
    const QString containerFile = mainDir.isEmpty() ? QString() : mainDir + QStringLiteral("META-INF/container.xml");
    const QString rootFile = mainDir.isEmpty() ? QString() : getRootFile(containerFile, mainDir);
    // Every path of the book is relative to the folder of its package file
    // ("OEBPS/" in the publisher's books, and without a package).
    QString filesDir;
    if (!rootFile.isEmpty()) {
        const QString relative = QDir(mainDir).relativeFilePath(rootFile);
        const int slash = relative.lastIndexOf(QLatin1Char('/'));
        filesDir = mainDir + relative.left(slash + 1);
    } else if (!mainDir.isEmpty()) {
        filesDir = mainDir + QStringLiteral("OEBPS/");
    }
    QString tocFile;
    const bool epub3 = isVersion(version, "EPUB3");
    if (epub3 || isVersion(version, "EPUB2")) {
        // The navigation file the manifest names, the version's own kind
        // first; else the file of the fixed name.
        const Package package = readPackage(rootFile);
        const QString nav = navigationHref(package);
        const QString ncx = ncxHref(package);
        const QString named = epub3 ? (nav.isEmpty() ? ncx : nav) : (ncx.isEmpty() ? nav : ncx);
        if (!named.isEmpty() && !filesDir.isEmpty())
            tocFile = PathGuard::safeJoin(filesDir, named, "EPub::getPathsById()");
        else if (!filesDir.isEmpty())
            tocFile = filesDir + (epub3 ? QStringLiteral("toc.xhtml") : QStringLiteral("toc.ncx"));
    } else {
        qWarning() << "EPub::getPathsById() Unknown EPub version" << version << " or index not needed";
    }
    paths.insert(QStringLiteral("main_dir"), mainDir);
    paths.insert(QStringLiteral("mime_file"), mainDir.isEmpty() ? QString() : mainDir + QStringLiteral("mimetype"));
    paths.insert(QStringLiteral("container_file"), containerFile);
    paths.insert(QStringLiteral("files_dir"), filesDir);
    paths.insert(QStringLiteral("toc_file"), tocFile);
    paths.insert(QStringLiteral("root_file"), rootFile);
    return paths;
}

QString EPub::getRootFile(const QString &containerFile, const QString &mainDir)
{
    QFile file(containerFile);
    if (containerFile.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    // The first package file of the container is the book's (later ones
    // are other renditions); a root file of another kind is passed over.
    QXmlStreamReader xml(&file);
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("rootfile"))
            continue;
        const QXmlStreamAttributes attrs = xml.attributes();
        const QString fullPath = attrs.value(QLatin1String("full-path")).toString();
        const QString type = plainType(attrs.value(QLatin1String("media-type")));
        if (fullPath.isEmpty() || (!type.isEmpty() && type != QLatin1String("application/oebps-package+xml")))
            continue;
        // The book names its package file: it must lie inside the book.
        return PathGuard::safeJoin(mainDir, fullPath, "EPub::getRootFile()");
    }
    return QString();
}

void EPub::removeBook(const QString &id)
{
    const QString mainDir = FileManager::getEpubFolder(id);
    if (mainDir.isEmpty())
        return;
    const QString rootFile = getRootFile(mainDir + QStringLiteral("META-INF/container.xml"), mainDir);
    if (!rootFile.isEmpty()) {
        const QString relative = QDir(mainDir).relativeFilePath(rootFile);
        const int slash = relative.indexOf(QLatin1Char('/'));
        if (slash > 0) {
            // The package's top folder, which the book alone fills.
            const QString top = PathGuard::safeJoin(mainDir, relative.left(slash), "EPub::removeBook()");
            if (!top.isEmpty() && QFileInfo(top).isDir() && !QFileInfo(top).isSymLink())
                QDir(top).removeRecursively();
        } else {
            const QFileInfoList entries =
                QDir(mainDir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
            for (const QFileInfo &entry : entries) {
                if (entry.isDir() && !entry.isSymLink())
                    QDir(entry.absoluteFilePath()).removeRecursively();
                else if (!entry.fileName().endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)
                         && entry.fileName() != QLatin1Char('.') + id)
                    QFile::remove(entry.absoluteFilePath());
            }
        }
    }
    FileManager::removeEpub(id);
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
    // The reading order is the spine's: an entry read twice is a page
    // twice, non-linear entries are pages too (links and the table of
    // contents lead there); an entry the view cannot show is replaced by
    // its fallback, or left out when it has none.
    const Package package = readPackage(rootFile);
    QStringList pages;
    for (const QString &idref : spine) {
        const QString href = shownHref(package, idref);
        if (!href.isEmpty())
            pages << href;
    }
    return pages;
}

QVariantList EPub::buildEPubIndex(const QString &tocFile, const QString &version)
{
    EPubIndexParser parser;
    if (!isVersion(version, "EPUB3") && !isVersion(version, "EPUB2")) {
        qWarning() << "EPub::buildEPubIndex() Not building index because of unknown EPub version" << version;
        return QVariantList();
    }
    // The file's own kind decides how it is read (an EPUB 3 book may have
    // only an NCX file); a file that cannot be read goes the version's way.
    const QString root = rootElementName(tocFile);
    const bool ncx = root.isEmpty() ? isVersion(version, "EPUB2") : root == QLatin1String("ncx");
    return ncx ? parser.parseEPub2Index(tocFile) : parser.parseEPub3Index(tocFile);
}
