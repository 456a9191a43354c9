#pragma once

#include <QWidget>

struct ExtrasSection;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// One row of the page-extras download menu: the section's title and pages,
// its download state, the buttons that apply and a thin progress bar.
class ExtrasMenuLabel : public QWidget
{
    Q_OBJECT
public:
    ExtrasMenuLabel(int index, ExtrasSection *section, QWidget *parent = nullptr);

    int index() const { return m_index; }
    ExtrasSection *section() const { return m_section; }
    void setDownloadState(int state);
    void setProgress(int percent);
    void setDownloadingState(bool downloadVisible, bool stopVisible);
    void hideProgressBar();
    void hideDeleteButton();
    bool hasChildren() const;

    QPushButton *downloadButton() const { return m_downloadButton; }
    QPushButton *stopButton() const { return m_stopButton; }
    QPushButton *deleteButton() const { return m_deleteButton; }
    QProgressBar *progressBar() const { return m_progressBar; }
    QLabel *statusIcon() const { return m_statusIcon; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *pageLabel() const { return m_pageLabel; }

signals:
    void downloadButtonClicked(int);
    void stopDownloadButtonClicked(int);
    void deleteButtonClicked(int);

public slots:
    void downloadButtonClicked_slot();
    void stopDownloadButtonClicked_slot();
    void deleteExtraClicked_slot();

private:
    int m_index = 0;
    bool m_isChild = false;
    QVBoxLayout *m_mainLayout = nullptr;
    QVBoxLayout *m_textLayout = nullptr;
    QHBoxLayout *m_rowLayout = nullptr;
    QPushButton *m_downloadButton = nullptr;
    QPushButton *m_stopButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QProgressBar *m_progressBar = nullptr;
    ExtrasSection *m_section = nullptr;
    QLabel *m_statusIcon = nullptr;
    int m_firstPage = 0;
    int m_lastPage = 0;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_pageLabel = nullptr;
};
