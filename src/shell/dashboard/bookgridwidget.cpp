#include "shell/dashboard/bookgridwidget.h"

#include "foundation/flowlayout.h"
#include "shell/dashboard/dashboardimages.h"
#include "shell/dashboard/tileshadow.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>

namespace {

// The grid's scroll area takes the window's focus when the window is first
// activated, a moment after its first paint. It looks the same with the
// focus as without (no frame, no focus rule in its style), so taking or
// losing the focus draws nothing: a plain widget would draw itself and the
// tiles inside it once more.
class GridScrollArea : public QScrollArea
{
protected:
    void focusInEvent(QFocusEvent *) override {}
    void focusOutEvent(QFocusEvent *) override {}
};

// Every tile's shadow: its blur and its offset down.
void setTileShadowLook(TileShadow *shadow)
{
    shadow->setBlurRadius(10.0);
    shadow->setOffset(0.0, 2.0);
}

} // namespace

void BookGridWidget::prepareTileShadow(qreal dpr)
{
    TileShadow shadow;
    setTileShadowLook(&shadow);
    shadow.prepareImage(BookThumb::tileSize(), dpr);
}

BookGridWidget::BookGridWidget(QWidget *parent)
    : QWidget(parent)
{
    setContentsMargins(0, 0, 0, 0);
    QPalette p(palette());
    p.setColor(QPalette::Window, Qt::transparent);
    setPalette(p);

    m_scrollArea = new GridScrollArea;
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));

    m_container = new QWidget;
    m_container->setObjectName(QStringLiteral("container"));
    m_flow = new FlowLayout(m_container, 10, 10, 10);
    m_scrollArea->setWidget(m_container);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scrollArea, 0);
}

BookGridWidget::~BookGridWidget() = default;

void BookGridWidget::addBook(const BookInfo &info)
{
    m_codes.append(info.issueCode);
    // A grid that is not the page on show makes its tiles when it is shown
    // or a tile is asked for: until then they would be built for nothing.
    if (isHidden()) {
        m_pending.append(info);
        return;
    }
    makeTile(info);
}

void BookGridWidget::makeTile(const BookInfo &info)
{
    auto *tile = new BookThumb(info.thumbnailPath, info.title, info.authors, info.issueCode);
    tile->setState(info.issueCode, info.state);

    auto *shadow = new TileShadow;
    setTileShadowLook(shadow);
    tile->setGraphicsEffect(shadow);

    m_tiles.append(tile);
    m_flow->addWidget(tile);

    connect(tile, &BookThumb::readIssue, this, &BookGridWidget::readIssue);
    connect(tile, &BookThumb::downloadIssue, this, &BookGridWidget::downloadIssue);
    connect(tile, &BookThumb::replaceWithNewRelease, this, &BookGridWidget::replaceWithNewRelease);
    connect(tile, &BookThumb::cancelDownload, this, &BookGridWidget::cancelDownload);
    connect(tile, &BookThumb::trackSummaryOpen, this, &BookGridWidget::trackSummaryOpen);
    connect(tile, &BookThumb::trackIssueDownload, this, &BookGridWidget::trackIssueDownload);
    connect(tile, &BookThumb::trackIssueDeletion, this, &BookGridWidget::trackIssueDeletion);
    connect(tile, &BookThumb::reloadIssues, this, &BookGridWidget::reloadIssues);

    m_flow->update();
}

void BookGridWidget::makePendingTiles()
{
    const QList<BookInfo> pending = std::move(m_pending);
    m_pending.clear();
    for (const BookInfo &info : pending)
        makeTile(info);
}

QList<BookThumb *> BookGridWidget::tiles() const
{
    const_cast<BookGridWidget *>(this)->makePendingTiles();
    return m_tiles;
}

void BookGridWidget::setVisible(bool visible)
{
    // Made while the grid is still hidden, the tiles are shown with it, in
    // its first paint.
    if (visible)
        makePendingTiles();
    QWidget::setVisible(visible);
}

void BookGridWidget::addStretch() {}

void BookGridWidget::clear()
{
    // A tile's own request (a confirmed delete) rebuilds the grid while the
    // tile is still inside its button's click: the tiles leave the grid at
    // once and are deleted when control is back in the event loop.
    while (QLayoutItem *item = m_flow->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->disconnect(this);
            w->deleteLater();
        }
        delete item;
    }
    m_codes.clear();
    m_tiles.clear();
    m_pending.clear();
}

BookThumb *BookGridWidget::tile(const QString &issueCode) const
{
    const int i = m_codes.indexOf(issueCode);
    if (i < 0)
        return nullptr;
    const_cast<BookGridWidget *>(this)->makePendingTiles();
    return m_tiles.at(i);
}

void BookGridWidget::updateIssueThumb(const QString &issueCode)
{
    if (BookThumb *t = tile(issueCode))
        t->reloadThumbnail();
}

void BookGridWidget::setBookInfoState(const QString &issueCode, BookThumb::State state)
{
    if (BookThumb *t = tile(issueCode))
        t->setState(issueCode, state);
}

void BookGridWidget::setProgressBar(const QString &issueCode, int value, int maxValue)
{
    if (BookThumb *t = tile(issueCode))
        t->setProgressBar(issueCode, value, maxValue);
}

void BookGridWidget::paintEvent(QPaintEvent *)
{
    // White, then its picture (see DashboardImages).
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.drawPixmap(0, 0, DashboardImages::pixmap(DashboardImages::shelfBackgroundPath()));
}
