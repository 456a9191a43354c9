/*
 * Declares a tree widget that stands between the user and a downloader: clicks on its rows leave
 * as signals, and the results come back through public slots that refresh the rows. Sections are
 * held by pointer and not owned, so they have to outlive the rows that show them.
 */
#pragma once

#include <QList>
#include <QString>
#include <QTreeWidget>

struct ExtrasSection;
class ExtrasMenuLabel;

// The tree of the page-extras download menu: one row per section and per
// sub-section, with the rules for downloading, stopping and deleting one
// section at a time.
class ExtrasDownloadMenu : public QTreeWidget
{
    Q_OBJECT
public:
    explicit ExtrasDownloadMenu(QWidget *parent = nullptr);

    void loadSections(const QString &issueCode, const QList<ExtrasSection *> &sections);
    // Recomputes the state from the files on disk, and for a child also its parent's.
    void fixItemsStatus(ExtrasSection *section);
    ExtrasMenuLabel *menuLabelAtIndex(int index, bool collapse);
    ExtrasSection *parentSectionAtIndex(int index);
    int runningIndex() const { return m_runningIndex; }

public slots:
    void itemPercentDownloaded(int percent, ExtrasSection *section);
    void itemDownloaded(ExtrasSection *section);
    void itemDownloadStopped(ExtrasSection *section);
    void itemDeleted(ExtrasSection *section, bool someUndeleted);
    void stopCurrentDownload();

signals:
    void startExtrasDownload(QString issueCode, int index, ExtrasSection *section);
    void stopExtrasDownload(int index, ExtrasSection *section);
    void deleteDownloadedExtras(int index, ExtrasSection *section);

private slots:
    void itemDownloadClicked(int p_index);
    void stopItemDownloadClicked(int p_index);
    void itemDeleteClicked(int p_index);

private:
    ExtrasMenuLabel *createMenuLabel(int index, ExtrasSection *section);
    ExtrasMenuLabel *labelOf(QTreeWidgetItem *item) const;

    // Row index of the running download, -1 when none runs.
    int m_runningIndex = -1;
    // Next row number, counted up even for a label that gets no row.
    int m_rowCounter = 0;
    QString m_issueCode;
};
