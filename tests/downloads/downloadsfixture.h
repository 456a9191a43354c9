#pragma once

#include "testsupport/publisher.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QJsonObject>
#include <QString>
#include <QThread>
#include <QVariantList>

class DownloadManager;
class IssueDownloadManager;

namespace SampleBook {
struct IssueSpec;
}

// The downloads area's use of the program's sample publisher (started by
// main, see testsupport/publisher.h): the books it serves, its content-route
// faults, and the user's folder. The content service's stall time-out of the
// downloaders is short (the edition's DOWNLOAD_STALL_TIMEOUT_MS, set by main).
class DownloadsFixture
{
public:
    DownloadsFixture();

    // The one fixture of this test program.
    static DownloadsFixture &shared();

    bool isValid() const { return TestSupport::publisher().isRunning(); }
    SamplePublisher &publisher() { return TestSupport::publisher(); }
    QString home() const { return QDir::homePath(); }

    // A small sample book served under its code.
    static SampleBook::IssueSpec smallBook(const QString &code, int pages = 3, quint32 seed = 7);
    void serve(const SampleBook::IssueSpec &spec);

    // Content-service path of an issue address, for fault patterns.
    static std::string issuePath(const QString &code, const std::string &rest = std::string());

    // Forgets what earlier tests left: faults, served books, the request
    // log and the user's folder.
    void reset();
};

// Records signals of objects on other threads, on the GUI thread (queued),
// in their order of arrival: each entry is the signal name and its arguments.
class SignalLog : public QObject
{
    Q_OBJECT
public:
    struct Entry {
        QString name;
        QVariantList args;
    };
    void watchIssueManager(IssueDownloadManager *manager);
    void watchDownloader(DownloadManager *manager);
    QList<Entry> entries() const { return m_entries; }
    QStringList names() const;
    // Codes named by signal `name`, in order.
    QStringList codes(const QString &name) const;
    int count(const QString &name) const { return codes(name).size(); }
    void clear() { m_entries.clear(); }
    void add(const QString &name, const QVariantList &args) { m_entries.append({name, args}); }

private:
    QList<Entry> m_entries;
};

// A DownloadManager on a thread of its own, set up the way the program does.
class DownloaderThread
{
public:
    explicit DownloaderThread(int stallMs = -1);
    ~DownloaderThread();
    DownloadManager *manager() const { return m_manager; }

private:
    QThread m_thread;
    DownloadManager *m_manager = nullptr;
};

// An IssueDownloadManager and its package downloader, each on its thread.
class IssueDownloaderThreads
{
public:
    explicit IssueDownloaderThreads(int stallMs = -1);
    ~IssueDownloaderThreads();
    IssueDownloadManager *manager() const { return m_manager; }
    DownloadManager *downloader() const { return m_downloads.manager(); }
    void queue(const QString &code);

private:
    DownloaderThread m_downloads;
    QThread m_thread;
    IssueDownloadManager *m_manager = nullptr;
};
