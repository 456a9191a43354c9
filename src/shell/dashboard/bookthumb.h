#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <future>

class BookButton;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedLayout;
class WaitingWidget;

// The tile of one issue on the dashboard: catalogue thumbnail, title and an
// action area that follows the issue's download state (Download; progress
// with Cancel; Read, Delete and New version). The tile downloads nothing:
// its buttons emit requests with the issue code and the dashboard drives
// its state back by code. Deleting an installed issue (after a question)
// and clearing the way for a newer release act on disk from here.
class BookThumb : public QWidget
{
    Q_OBJECT
public:
    enum State : int {
        NO_ACTIONS = 0,
        NOT_DOWNLOADED = 1,
        WAITING = 2,
        DOWNLOADING = 3,
        UNPACKING = 4,
        DOWNLOADED = 5
    };
    Q_ENUM(State)

    // Pages of the action area, in stack order.
    enum Page { DownloadPage = 0, EmptyPage = 1, ProgressPage = 2, InstalledPage = 3 };

    explicit BookThumb(QWidget *parent = nullptr);
    BookThumb(const QString &thumbnailPath, const QString &title, const QString &authors, const QString &issueCode,
              QWidget *parent = nullptr);
    ~BookThumb() override;

    // Every tile's size.
    static QSize tileSize() { return QSize(350, 160); }
    // The mark of a book with a new version, over the cover's corner.
    static QString newReleaseIconPath();

    void setThumbnail(const QString &path);
    void reloadThumbnail();
    void setState(const QString &issueCode, BookThumb::State state);
    void setProgressBar(const QString &issueCode, int value, int maxValue);
    void setProgressBarIndeterminate(const QString &issueCode);
    void showNewReleaseNotice();
    void hideNewReleaseNotice();

    void setTitle(const QString &title);
    void setIssueCode(const QString &issueCode);
    QString getTitle() const;
    QString getThumbnailPath() const;
    QString getIssueCode() const { return m_issueCode; }

    // Children, for tests and screenshots. A page of the action area is
    // filled the first time it is shown or asked for.
    int currentPage() const;
    QLabel *thumbnailLabel() const { return withThumbnail()->m_thumbnail; }
    WaitingWidget *waitingWidget() const { return m_waiting; }
    QLabel *titleLabel() const { return m_titleLabel; }
    BookButton *downloadButton() const { return filled(DownloadPage)->m_downloadButton; }
    QProgressBar *progressBar() const { return filled(ProgressPage)->m_progressBar; }
    QLabel *statusLabel() const { return filled(ProgressPage)->m_statusLabel; }
    QPushButton *cancelButton() const { return filled(ProgressPage)->m_cancelButton; }
    QPushButton *readButton() const { return filled(InstalledPage)->m_readButton; }
    QPushButton *deleteButton() const { return filled(InstalledPage)->m_deleteButton; }
    QPushButton *newVersionButton() const { return filled(InstalledPage)->m_newVersionButton; }
    QLabel *newReleaseIcon() const { return m_newReleaseIcon; }
    QLabel *newReleaseNotice() const { return m_newReleaseNotice; }

    // Removes an installed issue: its marker, its files and its archive
    // records.
    static void removeIssueFromDisk(const QString &issueCode);

protected:
    void showEvent(QShowEvent *event) override;

signals:
    void closeButtonClicked();
    void readIssue(QString issueCode);
    void downloadIssue(QString issueCode);
    // "New version": the installed release is to be replaced, once the
    // download is accepted.
    void replaceWithNewRelease(QString issueCode);
    void cancelDownload(QString issueCode);
    void trackSummaryOpen(QString p_issue_title);
    void trackIssueDownload(QString p_issue_title);
    void trackIssueDeletion(QString p_issue_title);
    void reloadIssues(bool p_go_to_books);

private slots:
    void downloadButtonClicked();
    void readButtonClicked();
    void cancelDownloadButtonClicked();
    void deleteButtonClicked();
    void downloadNewRelease();

private:
    void build();
    QWidget *newPage();
    // The page with its children, made on first use; the page is current
    // after showPage.
    BookThumb *filled(Page page) const;
    void fillPage(Page page);
    void showPage(Page page);
    // The thumbnail read on a worker, put in its label (waits for it).
    BookThumb *withThumbnail() const;
    void takeComingThumbnail();
    void setNewVersionOffered(bool offered);
    void removeNewReleaseLabels();

    QLabel *m_thumbnail = nullptr;
    WaitingWidget *m_waiting = nullptr;
    QLabel *m_titleLabel = nullptr;
    QStackedLayout *m_stack = nullptr;
    BookButton *m_downloadButton = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_statusLabel = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_readButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPushButton *m_newVersionButton = nullptr;
    QLabel *m_newReleaseIcon = nullptr;
    QLabel *m_newReleaseNotice = nullptr;
    QWidget *m_pages[4] = {};
    bool m_filled[4] = {};
    int m_newVersionOffered = -1; // the catalogue's answer, once asked
    // A tile made hidden reads its thumbnail on a worker: the picture is in
    // its label by the time the tile is first shown, or asked for.
    std::shared_future<QImage> m_comingThumbnail;
    QString m_thumbnailPath;
    QString m_issueCode;
    QString m_title;
};
