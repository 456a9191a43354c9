/*
 * Shows one of two contents in the same panel: an HTML file in a web view, or the notifications
 * list. showHtmlFile and showNotifications each hide the other's widget before showing their own.
 * The constructor wires the list's signals straight to this widget's own, so the button and the
 * list both close through closeButtonClicked.
 */
#include "accounts/infowidget.h"

#include "accounts/notificationswidget.h"
#include "foundation/safewebview.h"

#include <QFile>
#include <QPalette>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

InfoWidget::InfoWidget(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::All, QPalette::Window, QColor(QStringLiteral("#FFFFFF")));
    setPalette(p);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFixedSize(800, 600);

    m_closeButton = new QPushButton(QStringLiteral("Chiudi"), this);
    m_notifications = new NotificationsWidget();
    m_notifications->hide();

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(60, 60, 60, 30);
    m_layout->addWidget(m_notifications, 0);
    m_layout->addWidget(m_closeButton, 0, Qt::AlignCenter);

    connect(m_closeButton, &QPushButton::clicked, this, &InfoWidget::closeButtonClicked);
    connect(m_notifications, &NotificationsWidget::closeNotifications, this, &InfoWidget::closeButtonClicked);
    connect(m_notifications, &NotificationsWidget::notificationRead, this, &InfoWidget::markNotificationAsRead);
    connect(m_notifications, &NotificationsWidget::resetCount, this, &InfoWidget::resetNotificationsCount);
    connect(m_notifications, &NotificationsWidget::downloadNotificationAttachment, this,
            &InfoWidget::downloadNotificationAttachment);
    connect(m_notifications, &NotificationsWidget::openQuizora, this, &InfoWidget::openQuizora);
}

InfoWidget::~InfoWidget()
{
    delete m_webView;
    delete m_notifications;
    delete m_closeButton;
}

SafeWebView *InfoWidget::ensureWebView()
{
    // Made once, hidden, and put above the other widgets with the layout's only stretch, so its
    // cell gets the spare height.
    if (!m_webView) {
        // The page is written in place without a base: it reads no local file.
        m_webView = new SafeWebView(this);
        m_webView->hide();
        m_layout->insertWidget(0, m_webView, 1, Qt::AlignCenter);
    }
    return m_webView;
}

// The const_cast lets a const getter make the view on first use, so a mere call can add a web view
// to the panel.
SafeWebView *InfoWidget::webView() const { return const_cast<InfoWidget *>(this)->ensureWebView(); }

void InfoWidget::showHtmlFile(const QString &path)
{
    m_notifications->hide();
    // A file that can't be opened leaves this empty, and a blank page with the close button comes
    // up.
    QByteArray bytes;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    SafeWebView *view = ensureWebView();
    view->setHtml(QString::fromUtf8(bytes), QUrl());
    view->show();
    m_closeButton->show();
}

void InfoWidget::setNotifications(const QList<Notification> &notifications)
{
    m_notifications->setNotifications(notifications);
}

void InfoWidget::showNotifications()
{
    if (m_webView)
        m_webView->hide();
    // The list has a closing signal of its own, so the panel's button is not needed beside it.
    m_closeButton->hide();
    m_notifications->show();
    m_notifications->showNotifications();
}
