#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>

// One tile of the page-preview panels: a spread of two thumbnails with their
// labels and a row of icons for the kinds of extra content on each page,
// on a card inside a 20-pixel frame that shows a 2-pixel blue border while
// the tile is selected or under the pointer. A half without a page keeps
// position -1.
//
// The tile draws all of it itself: a panel holds hundreds of tiles, and a
// tile made of labels and layouts costs several widgets each.
class PreviewElement : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewElement(QWidget *parent = nullptr);

    // The tile's size, fixed.
    static QSize tileSize() { return QSize(200, 186); }

    // When the thumbnails are read: at once, or on the tile's first paint
    // (a panel of hundreds of tiles shows only a few of them at a time).
    enum class Thumbnail { Now, OnFirstPaint };

    void setLeftPage(const QString &thumbnailPath, int position, const QString &label, Thumbnail when = Thumbnail::Now);
    void setRightPage(const QString &thumbnailPath, int position, const QString &label,
                      Thumbnail when = Thumbnail::Now);
    // Reads the thumbnails still waiting for the first paint.
    void loadThumbnails();
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // Whether the blue border shows: selected, or under the pointer.
    bool showsBorder() const { return m_selected || m_hovered; }
    // Whether the tile answers for that page position (its pages, and the
    // position next to a lone page on the empty side).
    bool containsPosition(int position) const;

    // The page position a press at that point of the tile opens: the page
    // of the half pressed, or the tile's one page when that half is empty.
    int positionAt(const QPoint &point) const;

    int leftPosition() const { return m_left.position; }
    int rightPosition() const { return m_right.position; }
    // What each half shows: the scaled thumbnail (null when none could be
    // read, or not yet read), the page label and the kinds of extra content
    // whose icons it shows, in order.
    QPixmap leftThumbnail() const { return m_left.thumbnail; }
    QPixmap rightThumbnail() const { return m_right.thumbnail; }
    QString leftLabel() const { return m_left.label; }
    QString rightLabel() const { return m_right.label; }
    QStringList leftIconTypes() const { return m_left.iconTypes; }
    QStringList rightIconTypes() const { return m_right.iconTypes; }

    QSize sizeHint() const override { return tileSize(); }
    QSize minimumSizeHint() const override { return tileSize(); }

signals:
    void clicked(int position);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Half {
        int position = -1;
        QString pendingThumbnail;
        QPixmap thumbnail;
        QString label;
        QStringList iconTypes;
    };

    static void fill(Half &half, const QString &thumbnailPath, int position, const QString &label, Thumbnail when);
    static QStringList extrasTypes(int position);
    static QPixmap extrasIcon(const QString &type);
    static QPixmap readThumbnail(const QString &thumbnailPath);
    void paintHalf(QPainter &painter, const Half &half, int x) const;

    Half m_left;
    Half m_right;
    bool m_selected = false;
    bool m_hovered = false;
};
