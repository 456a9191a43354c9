#include "shell/update/checksoftwareupdatespopup.h"

#include "foundation/editionconfig.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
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

} // namespace

CheckSoftwareUpdatesPopup::CheckSoftwareUpdatesPopup(QWidget *parent)
    : QWidget(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    setAutoFillBackground(true);
    setContentsMargins(0, 0, 0, 0);
    setFixedSize(400, 260);

    // Checking.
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

    // Error.
    errorPage = new QWidget(this);
    errorPage->setContentsMargins(20, 20, 20, 10);
    {
        QVBoxLayout *box = pageBox(errorPage, 0);
        box->addWidget(styledLabel(QStringLiteral("Errore durante la ricerca degli aggiornamenti"), kBold14, errorPage),
                       1, Qt::AlignCenter);
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        QPushButton *close = addButton(errorPage, QStringLiteral("Chiudi"));
        QPushButton *retry = addButton(errorPage, QStringLiteral("Riprova"));
        row->addWidget(close, 0, Qt::AlignCenter);
        row->addWidget(retry, 0, Qt::AlignCenter);
        connect(close, &QPushButton::clicked, this, &CheckSoftwareUpdatesPopup::hidePopup);
        connect(retry, &QPushButton::clicked, this, &CheckSoftwareUpdatesPopup::startCheckSoftwareUpdateSlot);
        box->addLayout(row);
    }

    // No update.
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
        connect(close, &QPushButton::clicked, this, &CheckSoftwareUpdatesPopup::hidePopup);
        box->addWidget(close, 0, Qt::AlignCenter);
    }

    // Update available.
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
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        QPushButton *close = addButton(updatePage, QStringLiteral("Chiudi"));
        QPushButton *download = addButton(updatePage, QStringLiteral("Scarica"));
        row->addWidget(close, 0, Qt::AlignCenter);
        row->addWidget(download, 0, Qt::AlignCenter);
        connect(close, &QPushButton::clicked, this, &CheckSoftwareUpdatesPopup::hidePopup);
        connect(download, &QPushButton::clicked, this, &CheckSoftwareUpdatesPopup::downloadUpgrade);
        box->addLayout(row);
    }

    stackedLayout = new QStackedLayout(this);
    stackedLayout->addWidget(checkingPage);
    stackedLayout->addWidget(errorPage);
    stackedLayout->addWidget(noUpdatePage);
    stackedLayout->addWidget(updatePage);
    stackedLayout->setCurrentWidget(checkingPage);
}

QPushButton *CheckSoftwareUpdatesPopup::addButton(QWidget *page, const QString &text)
{
    auto *b = new QPushButton(text, page);
    b->setObjectName(text);
    return b;
}

QPushButton *CheckSoftwareUpdatesPopup::button(int page, const QString &text) const
{
    QWidget *w = stackedLayout->widget(page);
    return w ? w->findChild<QPushButton *>(text) : nullptr;
}

int CheckSoftwareUpdatesPopup::currentPage() const
{
    return stackedLayout->currentIndex();
}

QString CheckSoftwareUpdatesPopup::messageText() const
{
    return messageLabel->text();
}

void CheckSoftwareUpdatesPopup::setWaitState()
{
    stackedLayout->setCurrentWidget(checkingPage);
}

void CheckSoftwareUpdatesPopup::setErrorState()
{
    stackedLayout->setCurrentWidget(errorPage);
}

void CheckSoftwareUpdatesPopup::setNoUpdateAvailableState()
{
    stackedLayout->setCurrentWidget(noUpdatePage);
}

void CheckSoftwareUpdatesPopup::setUpdateAvailableState(bool criticalUpdate, const QString &p_upgradeUrl)
{
    upgradeUrl = p_upgradeUrl;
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

void CheckSoftwareUpdatesPopup::downloadUpgrade()
{
    QDesktopServices::openUrl(QUrl(upgradeUrl, QUrl::TolerantMode));
    emit hidePopup();
}

void CheckSoftwareUpdatesPopup::startCheckSoftwareUpdateSlot()
{
    emit startCheckSoftwareUpdate(false);
}
