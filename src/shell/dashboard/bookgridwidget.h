#pragma once

#include "shell/dashboard/bookthumb.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class FlowLayout;
class QScrollArea;

// What the grid needs to build one tile.
struct BookInfo {
    QString issueCode;
    QString thumbnailPath;
    QString title;
    QString authors;
    BookThumb::State state = BookThumb::NOT_DOWNLOADED;
};

// The scrollable grid of book tiles: tiles flow left to right in the order
// they are added, as many per row as the width allows. Calls by issue code
// reach the first tile of that code; the tiles' requests come out as the
// grid's own signals.
class BookGridWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BookGridWidget(QWidget *parent = nullptr);
    ~BookGridWidget() override;

    void addBook(const BookInfo &info);
    void addStretch();
    void clear();
    void updateIssueThumb(const QString &issueCode);
    void setBookInfoState(const QString &issueCode, BookThumb::State state);
    void setProgressBar(const QString &issueCode, int value, int maxValue);

    // The tiles in the order added, and their codes. A grid added to while
    // hidden makes its tiles when it is shown or a tile is asked for.
    QList<BookThumb *> tiles() const;
    QStringList codes() const { return m_codes; }
    BookThumb *tile(const QString &issueCode) const;
    QScrollArea *scrollArea() const { return m_scrollArea; }
    QWidget *container() const { return m_container; }

    void setVisible(bool visible) override;

    // The tiles' shadow made ahead, at the scale dpr, for their first paint.
    static void prepareTileShadow(qreal dpr);

signals:
    void closeButtonClicked();
    void readIssue(QString issueCode);
    void downloadIssue(QString issueCode);
    void replaceWithNewRelease(QString issueCode);
    void cancelDownload(QString issueCode);
    void trackSummaryOpen(QString p_issue_title);
    void trackIssueDownload(QString p_issue_title);
    void trackIssueDeletion(QString p_issue_title);
    void reloadIssues(bool p_go_to_books);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void makeTile(const BookInfo &info);
    void makePendingTiles();

    QList<BookThumb *> m_tiles;
    QList<BookInfo> m_pending;
    QStringList m_codes;
    QScrollArea *m_scrollArea = nullptr;
    FlowLayout *m_flow = nullptr;
    QWidget *m_container = nullptr;
};
