#pragma once

#include <QWidget>

struct ExtrasSection;
class ExtrasDownloadMenu;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

// The page-extras download panel: a header with a close button and the
// title above the tree of sections. Its requests and reports pair with the
// slots and signals of the page-extras downloader.
class ExtrasMenuWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ExtrasMenuWidget(QWidget *parent = nullptr);

    ExtrasDownloadMenu *tree() const { return m_tree; }
    QPushButton *closeButton() const { return m_closeButton; }
    void stopCurrentDownload();

signals:
    void startExtrasDownload(QString, int, ExtrasSection *);
    void stopExtrasDownload(int, ExtrasSection *);
    void deleteDownloadedExtras(int, ExtrasSection *);
    void closeExtrasMenu();

public slots:
    void itemPercentDownloadedSlot(int p_percent, ExtrasSection *p_section);
    void itemDownloadedSlot(ExtrasSection *p_section);
    void itemDownloaStoppedSlot(ExtrasSection *p_section);
    void itemDeleted(ExtrasSection *p_section, bool p_some_undeleted);

private:
    QVBoxLayout *m_mainLayout = nullptr;
    QHBoxLayout *m_headerLayout = nullptr;
    QPushButton *m_closeButton = nullptr;
    ExtrasDownloadMenu *m_tree = nullptr;
};
