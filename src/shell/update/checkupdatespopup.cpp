#include "shell/update/checkupdatespopup.h"

#include "foundation/editionconfig.h"
#include "shell/update/checksoftwareupdatesmanager.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kBold14 = QStringLiteral("color: #414042; font-size: 14px; font-weight: bold");
const QString kBold16 = QStringLiteral("color: #414042; font-size: 16px; font-weight: bold");
const QString kBold12 = QStringLiteral("color: #414042; font-size: 12px; font-weight: bold");

QLabel *styledLabel(const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(style);
    label->setWordWrap(false);
    return label;
}

QVBoxLayout *pageBox(QWidget *page, int spacing)
{
    auto *box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    if (spacing >= 0)
        box->setSpacing(spacing);
    return box;
}

QHBoxLayout *buttonRow()
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    return row;
}

// The fields of one version-check answer.
struct Answer {
    bool ok = false;
    bool mustUpgrade = false;
    bool shouldUpgrade = false;
    QString upgradeUrl;
    QString to;
};

Answer readAnswer(QNetworkReply *reply)
{
    Answer a;
    if (reply->error() != QNetworkReply::NoError)
        return a;
    QByteArray body = reply->readAll();
    const int nul = body.indexOf('\0');
    if (nul >= 0)
        body.truncate(nul);
    const QJsonObject o = QJsonDocument::fromJson(body).object();
    const QJsonValue status = o.value(QStringLiteral("status"));
    a.ok = status.isString() && status.toString() == QLatin1String("OK");
    a.mustUpgrade = o.value(QStringLiteral("must_upgrade")).toBool(false);
    a.shouldUpgrade = o.value(QStringLiteral("should_upgrade")).toBool(false);
    a.upgradeUrl = o.value(QStringLiteral("upgrade_url")).toString();
    a.to = o.value(QStringLiteral("to")).toString();
    return a;
}

} // namespace

CheckUpdatesPopup::CheckUpdatesPopup(QWidget *parent)
    : QWidget(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    setAutoFillBackground(true);
    setContentsMargins(0, 0, 0, 0);
    setFixedSize(400, 260);

    checkingPage = new QWidget(this);
    checkingPage->setContentsMargins(20, 20, 20, 20);
    {
        QVBoxLayout *box = pageBox(checkingPage, 0);
        box->addStretch(1);
        box->addWidget(styledLabel(QStringLiteral("Controllo aggiornamenti..."), kBold14, checkingPage), 0,
                       Qt::AlignCenter);
        box->addSpacing(15);
        auto *busy = new QProgressBar(checkingPage);
        busy->setMaximum(0);
        busy->setTextVisible(false);
        busy->setFixedWidth(250);
        box->addWidget(busy, 0, Qt::AlignCenter);
        box->addStretch(1);
    }

    errorPage = new QWidget(this);
    errorPage->setContentsMargins(20, 20, 20, 10);
    {
        QVBoxLayout *box = pageBox(errorPage, 0);
        box->addWidget(styledLabel(QStringLiteral("Errore durante la ricerca degli aggiornamenti"), kBold14, errorPage),
                       1, Qt::AlignCenter);
        QHBoxLayout *row = buttonRow();
        QPushButton *close = addButton(errorPage, QStringLiteral("Chiudi"));
        QPushButton *retry = addButton(errorPage, QStringLiteral("Riprova"));
        row->addWidget(close, 0, Qt::AlignCenter);
        row->addWidget(retry, 0, Qt::AlignCenter);
        connect(close, &QPushButton::clicked, this, &CheckUpdatesPopup::hidePopup);
        connect(retry, &QPushButton::clicked, this, &CheckUpdatesPopup::reCheckVersionSlot);
        box->addLayout(row);
    }

    noUpdatePage = new QWidget(this);
    noUpdatePage->setContentsMargins(20, 20, 20, 10);
    {
        QVBoxLayout *box = pageBox(noUpdatePage, -1);
        box->addStretch(1);
        box->addWidget(styledLabel(QStringLiteral("Nessun aggiornamento disponibile"), kBold16, noUpdatePage), 0,
                       Qt::AlignCenter);
        box->addSpacing(15);
        box->addWidget(styledLabel(QStringLiteral("(versione corrente :  ") + EditionConfig::getAppVersion()
                                       + QLatin1Char(')'),
                                   kBold12, noUpdatePage),
                       0, Qt::AlignCenter);
        box->addStretch(1);
        QPushButton *close = addButton(noUpdatePage, QStringLiteral("Chiudi"));
        connect(close, &QPushButton::clicked, this, &CheckUpdatesPopup::hidePopup);
        box->addWidget(close, 0, Qt::AlignCenter);
    }

    updatePage = new QWidget(this);
    updatePage->setContentsMargins(10, 10, 10, 10);
    {
        QVBoxLayout *box = pageBox(updatePage, 0);
        box->addStretch(1);
        messageLabel = new QLabel(updatePage);
        messageLabel->setWordWrap(true);
        box->addWidget(messageLabel, 1, Qt::AlignCenter);
        box->addSpacing(25);
        versionLabel = styledLabel(QString(), kBold12, updatePage);
        box->addWidget(versionLabel, 0, Qt::AlignCenter);
        box->addSpacing(50);
        QHBoxLayout *row = buttonRow();
        QPushButton *close = addButton(updatePage, QStringLiteral("Chiudi"));
        QPushButton *download = addButton(updatePage, QStringLiteral("Scarica"));
        row->addWidget(close, 0, Qt::AlignCenter);
        row->addWidget(download, 0, Qt::AlignCenter);
        connect(close, &QPushButton::clicked, this, &CheckUpdatesPopup::hidePopup);
        // Open first, then close.
        connect(download, &QPushButton::clicked, this, &CheckUpdatesPopup::downloadUpgrade);
        connect(download, &QPushButton::clicked, this, &CheckUpdatesPopup::hidePopup);
        box->addLayout(row);
    }

    stackedLayout = new QStackedLayout(this);
    stackedLayout->addWidget(checkingPage);
    stackedLayout->addWidget(errorPage);
    stackedLayout->addWidget(noUpdatePage);
    stackedLayout->addWidget(updatePage);
    stackedLayout->setCurrentWidget(checkingPage);

    networkManager = new QNetworkAccessManager(this);
}

CheckUpdatesPopup::~CheckUpdatesPopup() = default;

QPushButton *CheckUpdatesPopup::addButton(QWidget *page, const QString &text)
{
    auto *b = new QPushButton(text, page);
    b->setObjectName(text);
    return b;
}

QPushButton *CheckUpdatesPopup::button(int page, const QString &text) const
{
    QWidget *w = stackedLayout->widget(page);
    return w ? w->findChild<QPushButton *>(text) : nullptr;
}

int CheckUpdatesPopup::currentPage() const
{
    return stackedLayout->currentIndex();
}

QString CheckUpdatesPopup::messageText() const
{
    return messageLabel->text();
}

QString CheckUpdatesPopup::versionText() const
{
    return versionLabel->text();
}

void CheckUpdatesPopup::checkVersion()
{
    setWaitState();
    show();
    sendVersionRequest(false);
}

void CheckUpdatesPopup::reCheckVersionSlot()
{
    setWaitState();
    sendVersionRequest(false);
}

void CheckUpdatesPopup::sendVersionRequest(bool isStartupRequest)
{
    // The same version check as the dashboard's update manager, with the
    // program's time limit: a stalled answer ends as a failed check.
    QNetworkRequest request(QUrl(CheckSoftwareUpdatesManager::versionCheckUrl(), QUrl::TolerantMode));
    request.setTransferTimeout(EditionConfig::requestTimeoutMs());
    QNetworkReply *reply = networkManager->get(request);
    // Each answer goes to the handler of its own request's kind, once.
    connect(reply, &QNetworkReply::finished, this, [this, reply, isStartupRequest] {
        if (isStartupRequest)
            startupReplyFinished(reply);
        else
            replyFinished(reply);
    });
}

void CheckUpdatesPopup::replyFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    const Answer a = readAnswer(reply);
    if (!a.ok) {
        setErrorState();
        return;
    }
    if (!a.mustUpgrade && !a.shouldUpgrade) {
        setNoUpdateAvailableState();
        return;
    }
    upgradeUrl = a.upgradeUrl;
    setUpdateAvailableState(a.mustUpgrade);
}

void CheckUpdatesPopup::startupReplyFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    const Answer a = readAnswer(reply);
    if (!a.ok || (!a.mustUpgrade && !a.shouldUpgrade))
        return;
    upgradeUrl = a.upgradeUrl;
    versionLabel->setText(QStringLiteral("(versione disponibile :  ") + a.to + QLatin1Char(')'));
    setUpdateAvailableState(a.mustUpgrade);
    emit showPopupOnStartup();
}

void CheckUpdatesPopup::setWaitState()
{
    stackedLayout->setCurrentWidget(checkingPage);
}

void CheckUpdatesPopup::setErrorState()
{
    stackedLayout->setCurrentWidget(errorPage);
}

void CheckUpdatesPopup::setNoUpdateAvailableState()
{
    stackedLayout->setCurrentWidget(noUpdatePage);
}

void CheckUpdatesPopup::setUpdateAvailableState(bool criticalUpdate)
{
    if (criticalUpdate) {
        messageLabel->setWordWrap(true);
        messageLabel->setStyleSheet(kBold14);
        messageLabel->setText(QStringLiteral("Sono disponibili aggiornamenti critici. L'aggiornamento è vivamente "
                                             "consigliato per garantire il corretto funzionamento del software"));
    } else {
        messageLabel->setWordWrap(false);
        messageLabel->setStyleSheet(kBold16);
        messageLabel->setText(QStringLiteral("Sono disponibili aggiornamenti"));
    }
    stackedLayout->setCurrentWidget(updatePage);
}

void CheckUpdatesPopup::downloadUpgrade()
{
    if (upgradeUrl.isEmpty())
        return;
    // Only a web address goes to the system's browser.
    const QUrl url(upgradeUrl, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    QDesktopServices::openUrl(url);
}
