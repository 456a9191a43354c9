/*
 * Declares the book panel, which is driven from outside through setInfo, setState and the progress
 * bar setters and answers with signals. The setters that take an id act only when it is the id of
 * the last setInfo.
 */
#pragma once

#include <QVariantMap>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedLayout;

// The panel the dashboard lays over itself for one EPUB book: cover, title,
// author, date of last update, and the actions of the book's download state
// (download; progress and cancel; read and delete).
class EPubInfo : public QWidget
{
    Q_OBJECT
public:
    // The numbers are part of the data format: setInfo casts the map's "state" value straight to
    // this type, so renumbering would change the meaning of incoming maps.
    enum State { NotDownloaded = 0, Queued = 1, Downloading = 2, Extracting = 3, Downloaded = 4 };

    explicit EPubInfo(QWidget *parent = nullptr);
    ~EPubInfo() override;

    // Call this before the setters below; it stores the id they compare with.
    void setInfo(const QVariantMap &info);
    void setState(const QString &id, State state);
    void setProgressBarIndeterminate(const QString &id);
    void setProgressBar(const QString &id, int value, int maxValue);

    // Children, for tests.
    int currentActionPage() const;
    QLabel *coverLabel() const { return m_cover; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *authorValue() const { return m_author_value; }
    QLabel *titleValue() const { return m_title_value; }
    QLabel *lastUpdateValue() const { return m_last_update_value; }
    QLabel *statusLabel() const { return m_status_label; }
    QPushButton *cancelButton() const { return m_cancel_button; }
    QProgressBar *progressBar() const { return m_progress_bar; }
    QWidget *downloadPage() const { return m_download_page; }
    QWidget *progressPage() const { return m_progress_page; }
    QWidget *readPage() const { return m_read_page; }

public slots:
    // Takes the size of the area to centre in, not the panel's own new size.
    void moveWidget(QSize p_size);

signals:
    void closeEPubInfo();
    void readEPub(QString id);
    void downloadEPub(QVariantMap info);
    void cancelEPubDownload(QString id);

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void readButtonClicked();
    void downloadButtonClicked();
    void deleteButtonClicked();
    void cancelDownloadButtonClicked();

private:
    void buildActionPages();

    // Holds the download, progress and read pages, in that order.
    QStackedLayout *m_action_pages = nullptr;
    QLabel *m_author_value = nullptr;
    QLabel *m_title_value = nullptr;
    QLabel *m_last_update_value = nullptr;
    QLabel *m_cover = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_cancel_button = nullptr;
    QWidget *m_download_page = nullptr;
    QWidget *m_progress_page = nullptr;
    QWidget *m_read_page = nullptr;
    QProgressBar *m_progress_bar = nullptr;
    QLabel *m_status_label = nullptr;
    QStackedLayout *m_content_pages = nullptr;
    // Id of the book on show, empty until the first setInfo.
    QString m_id;
    // The last map given to setInfo, sent back unchanged by downloadEPub.
    QVariantMap m_info;
};
