#pragma once

#include <QString>
#include <QUrl>
#include <QWebPage>

class QWebFrame;

// The page of every embedded web view. The program's own pages answer its
// script calls with alert(): such alerts become the signal `alert` instead
// of a dialog. Only pages that the program loads itself (from the resource
// tree or from the data folder) may talk to it this way; alerts of any other
// origin are dropped. Requests carry the edition's application type name in
// their user agent. Plugins start off (a page that needs them turns them on);
// developer extras are on in debug builds only. A frame goes only to web,
// local, in-place and resource addresses: any other scheme is refused (such
// links leave the program, if at all, through LinkGuard).
class LoggingWebPage : public QWebPage
{
    Q_OBJECT
public:
    explicit LoggingWebPage(QObject *parent = nullptr);

    // True for the addresses whose pages may raise alerts: "qrc:" resources
    // and "file:" paths inside the data folder.
    static bool isOwnPage(const QUrl &url);
    // True for the addresses a frame of the page may load.
    static bool mayNavigate(const QUrl &url);

signals:
    void alert(QString message);

protected:
    bool acceptNavigationRequest(QWebFrame *frame, const QNetworkRequest &request, NavigationType type) override;
    void javaScriptAlert(QWebFrame *frame, const QString &msg) override;
    void javaScriptConsoleMessage(const QString &message, int lineNumber, const QString &sourceID) override;
    QString userAgentForUrl(const QUrl &url) const override;
};
