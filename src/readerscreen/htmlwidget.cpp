#include "readerscreen/htmlwidget.h"

#include <QJsonObject>
#include <QUrl>

#include "foundation/filemanager.h"
#include "foundation/loggingwebpage.h"
#include "foundation/pathguard.h"
#include "foundation/safewebview.h"
#include "readerscreen/mediaurl.h"

HtmlWidget::HtmlWidget(const QVariantMap &data, const QSize &size, QGraphicsWidget *parent)
    : QGraphicsWidget(parent)
{
    // The page reads only the files of its issue's extras folder (given below).
    webView = new SafeGraphicsWebView(this);
    resize(QSizeF(size));
    webView->setGeometry(QRectF(0, 0, size.width(), size.height()));

    const QJsonObject item = MediaUrl::firstItem(data);
    QUrl url;
    if (data.value(QStringLiteral("embedded")).toBool()) {
        const QString folder = item.value(QStringLiteral("fileName")).toString();
        const QString index = item.value(QStringLiteral("indexFile")).toString();
        // The page's folder and file come from the issue data: they must stay
        // inside the issue's extras folder, which the page reads in its
        // canonical form, found inside the issue's folder.
        const QString code = data.value(QStringLiteral("issueCode")).toString();
        const QString extras = PathGuard::canonicalFolderInside(
            FileManager::getIssueFolder(code), FileManager::getIssueExtrasFolder(code), "HtmlWidget::HtmlWidget()");
        const QString inFolder = extras.isEmpty() ? QString() : PathGuard::safeJoin(extras, folder);
        const QString path = inFolder.isEmpty() ? QString() : PathGuard::safeJoin(inFolder, index);
        webView->setAllowedFolders(extras.isEmpty() ? QStringList() : QStringList{extras});
        if (!path.isEmpty())
            url = QUrl::fromLocalFile(path);
    }
    m_url = url;
    webView->load(url);
    // The engine's item takes the input (this one passes it on).
    if (QGraphicsWidget *item = webView->viewItem()) {
        item->setAcceptHoverEvents(true);
        item->setAcceptTouchEvents(true);
        item->setAcceptDrops(true);
        item->setHandlesChildEvents(true);
    }
}

void HtmlWidget::setSize(const QSize &s)
{
    resize(QSizeF(s));
    webView->setGeometry(QRectF(0, 0, s.width(), s.height()));
}
