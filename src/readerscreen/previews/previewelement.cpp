#include "readerscreen/previews/previewelement.h"

#include "foundation/iconpaths.h"
#include "issuedata/issuemanager.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>

#include <utility>

namespace {

const char *const SELECTED_STYLE = "PreviewElement{border: 2px solid #0073cf}";
const char *const PLAIN_STYLE = "PreviewElement{border-style: none}";

} // namespace

PreviewElement::PreviewElement(QWidget *parent)
    : QWidget(parent)
{
    // The style sheet goes on before the children exist (set afterwards it
    // restyles each of them), and the children are born inside the card
    // rather than reparented there by its layout.
    updateStyle();
    resize(200, 186);
    setMinimumSize(200, 186);

    auto *card = new QWidget(this);
    card->setAutoFillBackground(true);
    card->resize(160, 146);
    card->move(20, 20);

    auto *grid = new QGridLayout(card);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setRowMinimumHeight(0, 100);
    grid->setRowMinimumHeight(1, 20);
    grid->setRowMinimumHeight(2, 26);
    grid->setColumnMinimumWidth(0, 80);
    grid->setColumnMinimumWidth(1, 80);

    m_leftImage = new QLabel(card);
    m_rightImage = new QLabel(card);
    m_leftLabel = new QLabel(card);
    m_rightLabel = new QLabel(card);
    m_leftLabel->setAlignment(Qt::AlignCenter);
    m_rightLabel->setAlignment(Qt::AlignCenter);
    m_leftIconRow = new QHBoxLayout;
    m_rightIconRow = new QHBoxLayout;
    m_leftIconRow->setAlignment(Qt::AlignCenter);
    m_rightIconRow->setAlignment(Qt::AlignCenter);

    grid->addWidget(m_leftImage, 0, 0);
    grid->addWidget(m_rightImage, 0, 1);
    grid->addWidget(m_leftLabel, 1, 0);
    grid->addWidget(m_rightLabel, 1, 1);
    grid->addLayout(m_leftIconRow, 2, 0);
    grid->addLayout(m_rightIconRow, 2, 1);
}

void PreviewElement::setLeftPage(const QString &thumbnailPath, int position, const QString &label, Thumbnail when)
{
    m_pendingLeftThumbnail.clear();
    if (when == Thumbnail::Now || thumbnailPath.isEmpty())
        showThumbnail(m_leftImage, thumbnailPath);
    else
        m_pendingLeftThumbnail = thumbnailPath;
    m_leftLabel->setText(label);
    addLeftExtrasIcons(position);
    m_leftPosition = position;
}

void PreviewElement::setRightPage(const QString &thumbnailPath, int position, const QString &label, Thumbnail when)
{
    m_pendingRightThumbnail.clear();
    if (when == Thumbnail::Now || thumbnailPath.isEmpty())
        showThumbnail(m_rightImage, thumbnailPath);
    else
        m_pendingRightThumbnail = thumbnailPath;
    m_rightLabel->setText(label);
    addRightExtrasIcons(position);
    m_rightPosition = position;
}

void PreviewElement::loadThumbnails()
{
    if (!m_pendingLeftThumbnail.isEmpty())
        showThumbnail(m_leftImage, std::exchange(m_pendingLeftThumbnail, QString()));
    if (!m_pendingRightThumbnail.isEmpty())
        showThumbnail(m_rightImage, std::exchange(m_pendingRightThumbnail, QString()));
}

void PreviewElement::setSelected(bool selected)
{
    m_selected = selected;
    updateStyle();
}

bool PreviewElement::containsPosition(int position) const
{
    return position == m_leftPosition || position == m_leftPosition + 1 || position == m_rightPosition
        || position == m_rightPosition - 1;
}

void PreviewElement::mousePressEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
    emit clicked(m_leftPosition != -1 ? m_leftPosition : m_rightPosition);
}

void PreviewElement::enterEvent(QEvent *event)
{
    Q_UNUSED(event)
    applyStyle(QLatin1String(SELECTED_STYLE));
}

void PreviewElement::leaveEvent(QEvent *event)
{
    Q_UNUSED(event)
    updateStyle();
}

void PreviewElement::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    // The tile paints before its image labels: they show the thumbnails in
    // this same pass.
    loadThumbnails();
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void PreviewElement::updateStyle()
{
    applyStyle(QLatin1String(m_selected ? SELECTED_STYLE : PLAIN_STYLE));
}

void PreviewElement::applyStyle(const QString &styleSheet)
{
    // Setting a style sheet repolishes the whole tile: skip it when nothing
    // changes (a selection call restyles every tile of the panel).
    if (this->styleSheet() != styleSheet)
        setStyleSheet(styleSheet);
}

void PreviewElement::addLeftExtrasIcons(int position)
{
    addExtrasIcons(m_leftIconRow, position);
}

void PreviewElement::addRightExtrasIcons(int position)
{
    addExtrasIcons(m_rightIconRow, position);
}

void PreviewElement::addExtrasIcons(QHBoxLayout *row, int position)
{
    IssueManager *issue = IssueManager::getInstance();
    QStringList shown;
    const QStringList areaIds = issue->getAreaIdsByPosition(position);
    for (const QString &areaId : areaIds) {
        const QString type = issue->getArea(areaId).value(QStringLiteral("extra_type")).toString();
        if (type == QLatin1String("richText") || shown.contains(type))
            continue;
        auto *icon = new QLabel(row->parentWidget());
        const QPixmap pixmap = extrasIcon(type);
        if (!pixmap.isNull())
            icon->setPixmap(pixmap);
        icon->setProperty("extraType", type);
        row->addWidget(icon);
        shown.append(type);
    }
}

QPixmap PreviewElement::extrasIcon(const QString &type)
{
    // A few kinds of extra content serve every tile of a book.
    static QHash<QString, QPixmap> icons;
    auto it = icons.constFind(type);
    if (it == icons.constEnd()) {
        const QPixmap pixmap(IconPaths::getExtraContentTypeIcon(type, QString()));
        it = icons.insert(type, pixmap.isNull() ? pixmap
                                                : pixmap.scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    return it.value();
}

void PreviewElement::showThumbnail(QLabel *image, const QString &thumbnailPath)
{
    // A missing or unreadable thumbnail leaves the image empty; the label
    // below still names the page.
    // The reader decodes straight to the tile's size where the format allows.
    QImageReader reader(thumbnailPath);
    const QSize fullSize = reader.size();
    if (fullSize.isValid())
        reader.setScaledSize(fullSize.scaled(80, 100, Qt::KeepAspectRatio));
    QImage thumbnail = reader.read();
    if (thumbnail.isNull()) {
        image->clear();
        return;
    }
    if (thumbnail.width() > 80 || thumbnail.height() > 100)
        thumbnail = thumbnail.scaled(80, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    image->setPixmap(QPixmap::fromImage(thumbnail));
}
