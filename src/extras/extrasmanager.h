#pragma once

#include "extras/extrassection.h"

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The per-page extras of one issue: sections from its "index.json", the
// pages with extras and their files from its "extras.sqlite", and their
// download state from its extras folder. GUI thread only.
class ExtrasManager : public QObject
{
    Q_OBJECT
public:
    static ExtrasManager *getInstance();
    static void destroy();

    void loadSectionsForIssue(const QString &issueCode);
    QList<ExtrasSection *> getSections() const { return m_sections; }

    bool pageHasExtras(int page);
    bool arePageExtrasDownloaded(int page);
    QStringList getPagesWithExtrasInRange(int from, int to);
    int getPageDownloadState(const QString &page);
    static int computeDownloadState(int downloaded, int total);
    qint64 getPagesExtrasSize(const QStringList &pages);
    bool deletePageExtras(const QString &page);
    void closeDatabase();

private:
    ExtrasManager() = default;
    ~ExtrasManager() override;

    bool openDatabase(const QString &issueCode);
    void addDatabase(const QString &path);
    QStringList getPagesWithExtras();
    QStringList fileNames(const QString &page);
    QString extrasFolder() const;
    int entryDownloadState(const QStringList &pages);
    void parseSections(const QVariantList &entries);
    void fixSectionRanges(bool insertLeading);
    void assignSectionPages();
    void labelSections();
    void clearSections();

    QList<ExtrasSection *> m_sections;
    QString m_issueCode;
    QStringList m_pagesWithExtras;
    QSqlDatabase m_db;
};
