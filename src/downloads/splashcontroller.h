#pragma once

#include <QObject>
#include <QString>

#include <functional>

class DownloadManager;
class SplashMainWidget;

// The start-up catalogue check behind the splash window.
//
// start(forceDownload, switchCatalog) keeps a fresh "catalog.sqlite" without
// any request; otherwise it sizes the catalogue with a HEAD request and
// downloads it into the temporary catalogue beside it, which replaces the
// installed one only when it is a complete SQLite file. A failed download
// keeps the installed catalogue. After a failure the window offers "Retry"
// and either "Cancel" (no catalogue at all) or "Continue" (keep the one in
// place). GUI thread only; the catalogue downloader runs on its own thread.
class SplashController : public QObject
{
    Q_OBJECT
public:
    explicit SplashController(QObject *parent = nullptr);
    ~SplashController() override;

    void setDownloadManager(DownloadManager *downloadManager);
    void start(bool forceDownload, bool switchCatalog);

    SplashMainWidget *getWidget() const;
    // Takes the window off the screen, when it was made; the controller
    // stays until it is deleted.
    void hideWindow();
    static bool isSplashId(const QString &id);
    static QString getIdKind(const QString &id);
    static QString getIdThird(const QString &id);

    // A catalogue file that can be installed: it exists, is not empty and
    // is an SQLite database.
    static bool isUsableCatalog(const QString &path);

    // The window made ahead, hidden, while the start waits for the server
    // and the installed catalogue is too old to be kept (none once the one
    // asked for ahead has come): the next start() that shows a window takes
    // it rather than making one. What was made
    // and not taken goes with releasePreparedWindow (before the application
    // object goes).
    static void prepareWindow();
    static void releasePreparedWindow();

    // The catalogue asked for ahead, while a stored login is being checked
    // and the installed catalogue is too old to be kept (or missing): the
    // downloader brings the new copy into the temporary catalogue at once,
    // and the next start() on that downloader, unless forced or switching,
    // takes it as it stands rather than asking again. Arrived, it is
    // installed without a window; still coming, the window shows it coming;
    // failed, start() asks again. releasePrefetch lets go of what was not
    // taken (before the downloader goes).
    static void prefetchCatalog(DownloadManager *downloadManager);
    static void releasePrefetch();

    // Tests: what "Cancel" calls instead of ending the event loop with the
    // code. An empty function restores QCoreApplication::exit.
    static void setExitHandlerForTests(std::function<void(int)> handler);

signals:
    void complete();
    void reDownloadCatalog(bool forceDownload, bool switchCatalog);
    void startDescriptorDownload();

private slots:
    void catalogHeadComplete(const QString &id, qlonglong contentSize);
    void catalogDownloadCompleteSlot(const QString &id);
    void catalogDownloadProgress(const QString &id, qlonglong received, qlonglong total);
    void catalogDownloadError(const QString &id, const QString &error);
    void closeApplication();
    void usingCurrentCatalog();
    void reDownloadCatalogSlot();

private:
    SplashMainWidget *widget();
    void installCatalog();
    bool startCatalogDownload();
    void disconnectDownloader();
    QString runCatalogUrl() const;
    QString forcedFailureMessage() const;
    QString runId() const;
    bool takePrefetch();
    // The window, its bar busy until the download's size is known.
    void showDownloading();
    static void prefetchEnded(bool arrived, const QString &error);

    bool m_forceDownload = false;
    bool m_switchCatalog = false;
    QString m_catalogUrl;
    qlonglong m_received = 0; // of the catalogue's download so far
    bool m_sizeKnown = false; // the bar has the catalogue's size
    SplashMainWidget *m_widget = nullptr;
    DownloadManager *m_downloadManager = nullptr;
    const QString m_idPrefix = QStringLiteral("splash");
    const QString m_idKind = QStringLiteral("catalog");
    const QString m_idSeparator = QStringLiteral("|");
};
