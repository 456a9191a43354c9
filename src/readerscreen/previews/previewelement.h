#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;

// One tile of the page-preview panels: a spread of two thumbnails with their
// labels and a row of icons for the kinds of extra content on each page.
// A half without a page keeps position -1.
class PreviewElement : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewElement(QWidget *parent = nullptr);

    // When the thumbnails are read: at once, or on the tile's first paint
    // (a panel of hundreds of tiles shows only a few of them at a time).
    enum class Thumbnail { Now, OnFirstPaint };

    void setLeftPage(const QString &thumbnailPath, int position, const QString &label,
                     Thumbnail when = Thumbnail::Now);
    void setRightPage(const QString &thumbnailPath, int position, const QString &label,
                      Thumbnail when = Thumbnail::Now);
    // Reads the thumbnails still waiting for the first paint.
    void loadThumbnails();
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // Whether the tile answers for that page position (its pages, and the
    // position next to a lone page on the empty side).
    bool containsPosition(int position) const;

    int leftPosition() const { return m_leftPosition; }
    int rightPosition() const { return m_rightPosition; }
    QLabel *leftImage() const { return m_leftImage; }
    QLabel *rightImage() const { return m_rightImage; }
    QLabel *leftLabel() const { return m_leftLabel; }
    QLabel *rightLabel() const { return m_rightLabel; }
    QHBoxLayout *leftIconRow() const { return m_leftIconRow; }
    QHBoxLayout *rightIconRow() const { return m_rightIconRow; }

signals:
    void clicked(int position);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updateStyle();
    void applyStyle(const QString &styleSheet);
    static QPixmap extrasIcon(const QString &type);
    void addLeftExtrasIcons(int position);
    void addRightExtrasIcons(int position);
    static void addExtrasIcons(QHBoxLayout *row, int position);
    static void showThumbnail(QLabel *image, const QString &thumbnailPath);

    QString m_pendingLeftThumbnail;
    QString m_pendingRightThumbnail;
    int m_leftPosition = -1;
    int m_rightPosition = -1;
    QLabel *m_leftImage = nullptr;
    QLabel *m_rightImage = nullptr;
    QLabel *m_leftLabel = nullptr;
    QLabel *m_rightLabel = nullptr;
    QHBoxLayout *m_leftIconRow = nullptr;
    QHBoxLayout *m_rightIconRow = nullptr;
    bool m_selected = false;
};
