/*
 * Turns lists of variant maps into a horizontal row of clickable tiles and passes the tiles'
 * clicks on as its own signals. Rows come either fresh or from the database, told apart by
 * p_from_db: fresh ones get a local image path derived from tab name and id and are saved, while
 * stored ones bring their path along and are not written again. The tab name must suit the add
 * method used, because a tile picks its click signal by that name and each method connects just
 * one signal.
 */
#include "epub/tabcontentslist.h"

#include "epub/tabcontentsdbmanager.h"
#include "epub/tabcontentslistitem.h"
#include "foundation/filemanager.h"
#include "foundation/pathguard.h"

#include <QDebug>
#include <QFile>
#include <QHBoxLayout>

namespace {

// Row ids come from the publisher's answers; an id that is not one safe
// path component gets no file of its own.
bool safeRowName(const QString &rowName, const char *context)
{
    if (PathGuard::isSafeComponent(rowName))
        return true;
    qWarning() << context << "Refused row name" << rowName;
    return false;
}

} // namespace

TabContentsList::TabContentsList(const QString &tabName, const QString &folder, QWidget *parent)
    : QScrollArea(parent)
    , m_tab_name(tabName)
    , m_folder(folder)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_container = new QWidget(this);
    m_container->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_container->setAutoFillBackground(true);
    m_row_layout = new QHBoxLayout(m_container);
    m_row_layout->setSpacing(20);
    m_row_layout->setContentsMargins(10, 0, 10, 0);
    // The scroll area stretches the container to its own width but not below what the tiles need;
    // beyond that the horizontal bar appears. Tiles are 280 high, which leaves 40 of the 320
    // pixels for the bar and frame.
    setWidgetResizable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumSize(250, 320);
    setMaximumHeight(320);
    setContentsMargins(0, 0, 0, 0);
    setWidget(m_container);
}

TabContentsList::~TabContentsList()
{
    // Tiles go first, while the layout still exists. Deleting the container then destroys the
    // layout too, so both pointers are reset.
    clear();
    delete m_container;
    m_container = nullptr;
    m_row_layout = nullptr;
}

// A refused row name leaves the thumbnail path empty, yet the tile is shown and its row saved.
// m_folder must end with a separator, since none is added here.
void TabContentsList::addItems(const QVariantList &items, bool p_from_db)
{
    for (const QVariant &v : items) {
        const QVariantMap map = v.toMap();
        const QString productID = map.value(QStringLiteral("productID")).toString();
        const QString url = map.value(QStringLiteral("URL")).toString();
        const QString label = map.value(QStringLiteral("label")).toString();
        const QString icon = map.value(QStringLiteral("icon")).toString();
        // For tab NEWS and id 12 this gives NEWS_12, the file NEWS_12.jpg and the database id.
        // Stored rows already carry NEWS_12 as productID; the doubled prefix they get here is
        // never used.
        const QString rowName = m_tab_name + QLatin1Char('_') + productID;
        QString thumbPath;
        if (p_from_db)
            thumbPath = map.value(QStringLiteral("thumb_path")).toString();
        else if (safeRowName(rowName, "TabContentsList::addItems()"))
            thumbPath = m_folder + rowName + QStringLiteral(".jpg");
        auto *tile = new TabContentsListItem(m_tab_name, url, label, thumbPath, icon, productID, QVariantMap());
        m_row_layout->addWidget(tile, 0);
        connect(tile, &TabContentsListItem::itemClicked, this, &TabContentsList::tabItemClicked);
        if (!p_from_db
            && !TabContentsDbManager::getInstance()->insertItem(m_tab_name, rowName, url, label, thumbPath, icon))
            qWarning() << "TabContentsList::addItems() Unable to save item " << rowName << " to database";
    }
}

// Unlike content rows, books are stored under their plain id, so the same folder name results from
// fresh and stored records. A missing folder is created again in both cases.
void TabContentsList::addEPubs(const QVariantList &epubs, bool p_from_db)
{
    for (const QVariant &v : epubs) {
        QVariantMap map = v.toMap();
        const QString id = map.value(QStringLiteral("id")).toString();
        const QString epubUrl = map.value(QStringLiteral("epub_url")).toString();
        const QString title = map.value(QStringLiteral("titolo")).toString();
        const QString cover = map.value(QStringLiteral("cover")).toString();
        const QString rowName = m_tab_name + QLatin1Char('_') + id;
        QString bookFolder;
        if (safeRowName(rowName, "TabContentsList::addEPubs()")) {
            bookFolder = m_folder + rowName + QLatin1Char('/');
            if (!QFile::exists(bookFolder))
                FileManager::ensureFolder(bookFolder);
        }
        QString coverPath;
        if (p_from_db)
            coverPath = cover;
        else if (!bookFolder.isEmpty())
            coverPath = bookFolder + QStringLiteral("cover.jpg");
        // Set before the tile is built, so that the map sent with a click names the book's folder;
        // it is empty if the row name was refused.
        map.insert(QStringLiteral("epub_path"), bookFolder);
        auto *tile = new TabContentsListItem(m_tab_name, epubUrl, title, coverPath, cover, id, map);
        m_row_layout->addWidget(tile, 0);
        connect(tile, &TabContentsListItem::epubClicked, this, &TabContentsList::ePubClicked);
        if (!p_from_db) {
            // The tile was given the original cover address to download from, while the database
            // gets the local path, which serves as thumbnail path on the next load.
            map.insert(QStringLiteral("cover"), coverPath);
            if (!TabContentsDbManager::getInstance()->insertEPub(map))
                qWarning() << "TabContentsList::addEPubs() Unable to save item " << rowName << " to database";
        }
    }
}

// Issues are not stored. The cover is passed as a local path with no download address, and
// issue_code is what a click reports.
void TabContentsList::addGravo(const QVariantMap &issue)
{
    auto *tile = new TabContentsListItem(m_tab_name, QString(), issue.value(QStringLiteral("label")).toString(),
                                         issue.value(QStringLiteral("cover")).toString(), QString(),
                                         issue.value(QStringLiteral("issue_code")).toString(), QVariantMap());
    connect(tile, &TabContentsListItem::gravoClicked, this, &TabContentsList::gravoClicked);
    m_row_layout->addWidget(tile, 0);
}

void TabContentsList::addStretch() { m_row_layout->addStretch(0); }

// takeAt() hands the item to the caller, so widget and item are both deleted here. A stretch has
// no widget, and deleting null does nothing. Database rows and files stay.
void TabContentsList::clear()
{
    if (!m_row_layout)
        return;
    while (QLayoutItem *item = m_row_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}
