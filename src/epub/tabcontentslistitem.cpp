/*
 * Shows one tile, an image above a title, and reports clicks according to the tab it belongs to.
 * The constructor builds the labels and then starts loading the image, from the network when
 * online with an address, otherwise from disk. A download is first written to the thumbnail path
 * and then shown from that file, so both routes end in setThumbnailImage(). Mouse events change
 * the border, and the release emits the signal.
 */
#include "epub/tabcontentslistitem.h"

#include "accounts/onlinestatus.h"
#include "foundation/iconpaths.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMovie>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPixmap>
#include <QVBoxLayout>

TabContentsListItem::TabContentsListItem(const QString &tabName, const QString &url, const QString &label,
                                         const QString &thumbPath, const QString &thumbUrl, const QString &productId,
                                         const QVariantMap &epub, QWidget *parent)
    : QWidget(parent)
    , m_tab_name(tabName)
    , m_url(url)
    , m_label(label)
    , m_thumb_path(thumbPath)
    , m_thumb_url(thumbUrl)
    , m_product_id(productId)
    , m_epub(epub)
{
    m_thumbnail_label = new QLabel(this);
    m_thumbnail_label->setMinimumSize(160, 200);
    m_thumbnail_label->setMaximumSize(160, 200);
    m_thumbnail_label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    setBorderStyle(QStringLiteral("#c7c7c7"), QStringLiteral("2"));

    m_title_label = new QLabel(m_label, this);
    m_title_label->setMinimumSize(160, 50);
    m_title_label->setMaximumSize(160, 50);
    m_title_label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_title_label->setStyleSheet(
        QStringLiteral("padding-top: 3px; font-weight: normal; color: #3c3c3c; font-size: 12px"));
    m_title_label->setWordWrap(true);

    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::transparent, Qt::SolidPattern));
    setPalette(pal);
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(true);
    setMinimumHeight(280);
    setMaximumHeight(280);

    m_item_layout = new QVBoxLayout;
    m_item_layout->addWidget(m_thumbnail_label, 0, Qt::AlignHCenter);
    m_item_layout->addWidget(m_title_label, 1, Qt::AlignHCenter);
    setLayout(m_item_layout);

    // Each tile has its own manager, so the finished signal concerns this tile's request alone.
    m_network_manager = new QNetworkAccessManager(this);
    connect(m_network_manager, &QNetworkAccessManager::finished, this, &TabContentsListItem::thumbnailDownloadComplete);

    // Comes last because it may write to the thumbnail label at once and relies on the connection
    // above for the reply.
    loadThumbnail();
}

TabContentsListItem::~TabContentsListItem()
{
    if (m_thumbnail_reply) {
        QNetworkReply *reply = m_thumbnail_reply;
        m_thumbnail_reply = nullptr;
        // abort() makes a running reply emit finished at once. Both connections are cut first,
        // otherwise thumbnailDownloadComplete() would run on a half-destroyed tile.
        reply->disconnect(this);
        m_network_manager->disconnect(this);
        reply->abort();
        reply->close();
        delete reply;
    }
}

// When online, an address is always fetched anew, even if a stored image exists. The waiting
// animation appears only offline with no stored image.
void TabContentsListItem::loadThumbnail()
{
    const bool online = OnlineStatus::getInstance()->isOnline();
    if (online && m_thumb_url.isEmpty()) {
        setThumbnailImage();
    } else if (online) {
        m_thumbnail_reply = m_network_manager->get(QNetworkRequest(QUrl(m_thumb_url)));
    } else if (!setThumbnailImage()) {
        // The label does not take ownership of a movie, so the tile is made its parent.
        auto *movie = new QMovie(IconPaths::getWaitingAnimation(), QByteArray(), this);
        m_thumbnail_label->setMovie(movie);
        movie->start();
    }
}

// Returns false if the path is empty or the file missing, and leaves the label as it was.
bool TabContentsListItem::setThumbnailImage()
{
    if (!m_thumb_path.isEmpty() && QFile::exists(m_thumb_path)) {
        // The image is fitted into 130 by 170, inside the fixed 160 by 200 label, keeping its
        // proportions: 400 by 800 becomes 85 by 170, and 650 by 340 becomes 130 by 68.
        m_thumbnail_label->setPixmap(
            QPixmap(m_thumb_path).scaled(130, 170, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        return true;
    }
    qWarning() << " TabContentsListItem::setThumbnailImage() Unexisting " << m_thumb_path;
    return false;
}

void TabContentsListItem::thumbnailDownloadComplete(QNetworkReply *p_reply)
{
    if (!p_reply)
        return;
    if (p_reply->error() != QNetworkReply::NoError) {
        qWarning().nospace() << "TabContentsListItem::thumbnailDownloadComplete() p_reply->error() = "
                             << int(p_reply->error()) << " (" << p_reply->errorString() << ")"
                             << " url:" << p_reply->url().toString();
        // A failed download falls back to the image stored earlier, if there is one.
        setThumbnailImage();
        return;
    }
    QPixmap pixmap;
    // Bytes that are no image never replace the stored thumbnail.
    if (pixmap.loadFromData(p_reply->readAll()) && !m_thumb_path.isEmpty()) {
        QFile file(m_thumb_path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            // The file suffix selects the image format, so cover.jpg is written as JPG whatever
            // format arrived.
            pixmap.save(&file, QFileInfo(m_thumb_path).suffix().toLatin1().constData());
            file.close();
        }
    }
    setThumbnailImage();
    // Forgetting the reply keeps the destructor from touching an object already due for deletion.
    // deleteLater() is needed because the reply is still emitting the signal that led here.
    if (p_reply == m_thumbnail_reply)
        m_thumbnail_reply = nullptr;
    p_reply->deleteLater();
    // A click sends m_epub, so from now on receivers find the local path under cover. Tiles of
    // other kinds have an empty map and keep it that way.
    if (m_epub.contains(QStringLiteral("cover")))
        m_epub.insert(QStringLiteral("cover"), m_thumb_path);
}

void TabContentsListItem::setBorderStyle(const QString &colour, const QString &width)
{
    m_thumbnail_label->setStyleSheet(QStringLiteral("background-color: white; border: ") + width
                                     + QStringLiteral("px solid ") + colour + QStringLiteral("; border-radius: 10px"));
}

// The base handler, which would ignore the event, is not called; the press stays accepted and Qt
// delivers the release to this tile.
void TabContentsListItem::mousePressEvent(QMouseEvent *)
{
    setBorderStyle(QStringLiteral("#3b94d9"), QStringLiteral("3"));
}

void TabContentsListItem::enterEvent(QEvent *) { setBorderStyle(QStringLiteral("#838383"), QStringLiteral("3")); }

void TabContentsListItem::leaveEvent(QEvent *) { setBorderStyle(QStringLiteral("#c7c7c7"), QStringLiteral("2")); }

void TabContentsListItem::mouseReleaseEvent(QMouseEvent *)
{
    // Returns from the blue pressed border to the hover look of enterEvent().
    setBorderStyle(QStringLiteral("#838383"), QStringLiteral("3"));
    // The name must match exactly: EPUB sends the whole record, GRAVO the product id, and other
    // tabs the URL.
    if (m_tab_name == QLatin1String("EPUB"))
        emit epubClicked(m_epub);
    else if (m_tab_name == QLatin1String("GRAVO"))
        emit gravoClicked(m_product_id);
    else
        emit itemClicked(m_url);
}
