#pragma once

#include <QGraphicsWidget>
#include <QSize>
#include <QUrl>
#include <QVariantMap>

class SafeGraphicsWebView;

// The HTML page of an embedded extra content inside a graphics scene.
class HtmlWidget : public QGraphicsWidget
{
    Q_OBJECT
public:
    HtmlWidget(const QVariantMap &data, const QSize &size, QGraphicsWidget *parent = nullptr);

    SafeGraphicsWebView *view() const { return webView; }
    // The address given to the view (empty when there is no page to show).
    QUrl pageUrl() const { return m_url; }

public slots:
    void setSize(const QSize &s);

private:
    SafeGraphicsWebView *webView = nullptr;
    QUrl m_url;
};
