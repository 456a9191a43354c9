#pragma once

#include "platform/webbackend.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>

class QNetworkAccessManager;

// The page of every embedded web view. The program's own pages answer its
// script calls with alert(): such alerts become the signal `alert` instead
// of a dialog. Only pages that the program loads itself (from the resource
// tree or from the data folder) may talk to it this way; alerts of any other
// origin are dropped. Requests carry the edition's application type name in
// their user agent. Plugins start off (a page that needs them turns them on);
// developer extras are on in debug builds only. A frame goes only to web,
// local, in-place and resource addresses: any other scheme is refused (such
// links leave the program, if at all, through LinkGuard).
//
// The page itself is the web engine's, made by the module "webkit" on first
// use (platform/webbackend.h); this object holds it (a child of this one) and
// answers its questions. Without the module the page stays empty: loads do
// nothing, scripts give nothing.
class LoggingWebPage : public QObject, public WebPageHost
{
    Q_OBJECT
public:
    using Attribute = WebEngine::Attribute;
    using LinkDelegation = WebEngine::LinkDelegation;

    explicit LoggingWebPage(QObject *parent = nullptr);
    ~LoggingWebPage() override;

    // True for the addresses whose pages may raise alerts: "qrc:" resources
    // and "file:" paths inside the data folder.
    static bool isOwnPage(const QUrl &url);
    // True for the addresses a frame of the page may load.
    static bool mayNavigate(const QUrl &url);

    // The engine's page (for tests: a QWebPage); null without the module.
    QObject *enginePage() const;

    void setNetworkAccessManager(QNetworkAccessManager *access);
    QNetworkAccessManager *networkAccessManager() const;
    void setAttribute(Attribute attribute, bool on);
    bool testAttribute(Attribute attribute) const;
    QString serifFontFamily() const;
    void setLinkDelegationPolicy(LinkDelegation policy);
    LinkDelegation linkDelegationPolicy() const;
    void setActualVisibleContentRect(const QRect &rect);

    // The main frame.
    void load(const QUrl &url);
    void setHtml(const QString &html, const QUrl &baseUrl = QUrl());
    QUrl url() const;
    QUrl baseUrl() const;
    QUrl requestedUrl() const;
    QString title() const;
    QVariant evaluateJavaScript(const QString &script);
    QString toPlainText() const;
    QString toHtml() const;
    bool hasSelection() const;
    QString selectedText() const;
    qreal textSizeMultiplier() const;
    void setTextSizeMultiplier(qreal factor);
    void setScrollBarPolicy(Qt::Orientation orientation, Qt::ScrollBarPolicy policy);

signals:
    void alert(QString message);
    void loadStarted();
    void loadProgress(int percent);
    void loadFinished(bool ok);
    void urlChanged(const QUrl &url);
    void linkClicked(const QUrl &url);
    void selectionChanged();
    void statusBarMessage(const QString &text);

protected:
    // True when a failed load shows an empty document instead of the
    // engine's error page (which shows the address).
    virtual bool showsEmptyErrorPage() const { return false; }

private:
    // The views show the engine's page.
    friend class SafeWebView;
    friend class SafeGraphicsWebView;
    WebPageBackend *backend() const { return m_page; }

    bool acceptNavigation(const QUrl &url) override;
    void javaScriptAlert(const QUrl &origin, const QString &message) override;
    QString userAgent(const QUrl &url, const QString &engineAgent) override;
    bool emptyErrorPage() override { return showsEmptyErrorPage(); }
    void onLoadStarted() override { emit loadStarted(); }
    void onLoadProgress(int percent) override { emit loadProgress(percent); }
    void onLoadFinished(bool ok) override { emit loadFinished(ok); }
    void onUrlChanged(const QUrl &url) override { emit urlChanged(url); }
    void onLinkClicked(const QUrl &url) override { emit linkClicked(url); }
    void onSelectionChanged() override { emit selectionChanged(); }
    void onStatusBarMessage(const QString &text) override { emit statusBarMessage(text); }

    WebPageBackend *m_page = nullptr;
    // The network access given (kept without the engine too).
    QPointer<QNetworkAccessManager> m_access;
};
