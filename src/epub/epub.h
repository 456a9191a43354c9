#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

// One EPUB 2 or EPUB 3 book unpacked in the user's data folder: its paths
// (relative to the folder of its package file, which the container names),
// its reading pages in spine order with a position cursor, and its table of
// contents. The static functions also serve the download manager.
class EPub : public QObject
{
    Q_OBJECT
public:
    explicit EPub(QObject *parent = nullptr);

    void load(const QString &id);

    QString getFilesDir() const { return m_files_dir; }
    QString getPage(int index);
    QString getFirstPage();
    QString getLastPage();
    QString getNextPage();
    QString getPreviousPage();
    bool setCurrentPage(const QString &path);
    int getCurrentPosition() const { return m_position; }
    int getPagesCount() const { return m_pages.size(); }
    QVariantList getIndex() const { return m_index; }
    QString getId() const { return m_id; }
    QStringList getPages() const { return m_pages; }

    // The page twin of a page (relative to the package folder like the
    // page): ".xhtml" becomes ".html", another name gets ".html" added.
    static QString twinOf(const QString &page);

    static QMap<QString, QString> getPathsById(const QString &id, const QString &version);
    static QString getRootFile(const QString &containerFile, const QString &mainDir);
    static QStringList getSpine(const QString &rootFile);
    static QStringList getPages(const QString &rootFile, const QStringList &spine);
    static QVariantList buildEPubIndex(const QString &tocFile, const QString &version);
    // Removes the unpacked book of an id: its package folder, wherever its
    // container puts it, then what every book has (FileManager::removeEpub).
    // A package at the book's top lies among the book's own files: those
    // go, all but the downloaded archives.
    static void removeBook(const QString &id);

private:
    int m_position = 0;
    QString m_id;
    QString m_main_dir;
    QString m_mime_file;
    QString m_root_file;
    QString m_container_file;
    QString m_toc_file;
    QString m_files_dir;
    QStringList m_pages;
    QStringList m_spine;
    QVariantList m_index;
};
