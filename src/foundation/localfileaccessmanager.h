#pragma once

#include <QNetworkAccessManager>
#include <QStringList>

// The network access of a web page that shows local content (a book's
// pages): "file:" requests are served only for paths inside the allowed
// folders (the content's own folder and the program's page engine); any
// other local file is refused with an error reply, whatever the page's
// scripts, frames or pictures ask for. Other schemes go on unchanged,
// unless the page is kept local (`setRemoteAllowed(false)`): then only its
// allowed files, the program's resources ("qrc:") and in-place data
// ("data:") are served, and a request to any other host is refused, so that
// a page from a book or from another user tells nobody that it was opened.
class LocalFileAccessManager : public QNetworkAccessManager
{
    Q_OBJECT
public:
    explicit LocalFileAccessManager(QObject *parent = nullptr);

    void setAllowedFolders(const QStringList &folders);
    QStringList allowedFolders() const { return m_folders; }
    // Whether requests may leave the machine (true unless set otherwise).
    void setRemoteAllowed(bool allowed) { m_remote_allowed = allowed; }
    bool remoteAllowed() const { return m_remote_allowed; }
    bool isAllowed(const QUrl &url) const;

    // The refused addresses, for tests (the last 50).
    QStringList refused() const { return m_refused; }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoingData) override;

private:
    QStringList m_folders;
    QStringList m_refused;
    bool m_remote_allowed = true;
};
