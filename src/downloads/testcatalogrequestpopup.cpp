#include "downloads/testcatalogrequestpopup.h"

#include "accounts/networktrust.h"
#include "downloads/webserviceapi.h"
#include "foundation/configfilemanager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const char *kTitleStyle = "color: #414042; font-size: 15px; font-weight: bold";
}

TestCatalogRequestPopup::TestCatalogRequestPopup(QWidget *parent)
    : QWidget(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    setAutoFillBackground(true);
    setFixedSize(340, 180);

    m_stack = new QStackedLayout(this);

    // Entry page.
    m_entryPage = new QWidget(this);
    auto *entryLayout = new QVBoxLayout(m_entryPage);
    entryLayout->setSpacing(10);
    entryLayout->setContentsMargins(5, 15, 5, 5);
    auto *title = new QLabel(tr("Test Catalog"), m_entryPage);
    title->setStyleSheet(QLatin1String(kTitleStyle));
    title->setAlignment(Qt::AlignCenter);
    m_codeField = new QLineEdit(m_entryPage);
    m_codeField->setPlaceholderText(tr("Code"));
    m_codeField->setEchoMode(QLineEdit::Normal);
    m_codeField->setFixedWidth(200);
    m_passwordField = new QLineEdit(m_entryPage);
    m_passwordField->setPlaceholderText(tr("Password"));
    m_passwordField->setEchoMode(QLineEdit::Password);
    m_passwordField->setFixedWidth(200);
    auto *entryButtons = new QHBoxLayout;
    entryButtons->setSpacing(0);
    entryButtons->setContentsMargins(0, 0, 0, 0);
    auto *loginButton = new QPushButton(tr("Login"), m_entryPage);
    auto *entryCancel = new QPushButton(tr("Cancel"), m_entryPage);
    loginButton->setObjectName(QStringLiteral("loginButton"));
    entryCancel->setObjectName(QStringLiteral("entryCancelButton"));
    entryButtons->addWidget(loginButton, 0, Qt::AlignCenter);
    entryButtons->addWidget(entryCancel, 0, Qt::AlignCenter);
    entryLayout->addWidget(title, 0, Qt::AlignCenter);
    entryLayout->addStretch(1);
    entryLayout->addWidget(m_codeField, 0, Qt::AlignCenter);
    entryLayout->addWidget(m_passwordField, 0, Qt::AlignCenter);
    entryLayout->addStretch(1);
    entryLayout->addLayout(entryButtons);
    entryLayout->setAlignment(entryButtons, Qt::AlignCenter);

    // Error page.
    m_errorPage = new QWidget(this);
    auto *errorLayout = new QVBoxLayout(m_errorPage);
    m_errorLabel = new QLabel(m_errorPage);
    m_errorLabel->setStyleSheet(QLatin1String(kTitleStyle));
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setAlignment(Qt::AlignJustify);
    auto *okButton = new QPushButton(tr("Ok"), m_errorPage);
    okButton->setObjectName(QStringLiteral("okButton"));
    errorLayout->addWidget(m_errorLabel, 1, Qt::AlignCenter);
    errorLayout->addWidget(okButton, 0, Qt::AlignCenter);

    // Wait page.
    m_waitPage = new QWidget(this);
    auto *waitLayout = new QVBoxLayout(m_waitPage);
    waitLayout->setContentsMargins(0, 35, 0, 35);
    auto *waitLabel = new QLabel(tr("Checking log-in information..."), m_waitPage);
    waitLabel->setStyleSheet(QLatin1String(kTitleStyle));
    auto *waitBar = new QProgressBar(m_waitPage);
    waitBar->setMaximum(0);
    waitBar->setTextVisible(false);
    waitBar->setFixedWidth(150);
    waitLayout->addWidget(waitLabel, 0, Qt::AlignCenter);
    waitLayout->addWidget(waitBar, 0, Qt::AlignCenter);

    // Logout page.
    m_logoutPage = new QWidget(this);
    auto *logoutLayout = new QVBoxLayout(m_logoutPage);
    logoutLayout->setContentsMargins(5, 5, 5, 5);
    auto *logoutLabel = new QLabel(tr("Test Catalog enabled"), m_logoutPage);
    logoutLabel->setStyleSheet(QLatin1String(kTitleStyle));
    auto *logoutButtons = new QHBoxLayout;
    logoutButtons->setContentsMargins(5, 5, 5, 5);
    auto *logoutCancel = new QPushButton(tr("Cancel"), m_logoutPage);
    auto *logoutButton = new QPushButton(tr("Logout"), m_logoutPage);
    logoutCancel->setObjectName(QStringLiteral("logoutCancelButton"));
    logoutButton->setObjectName(QStringLiteral("logoutButton"));
    logoutButtons->addWidget(logoutCancel, 0, Qt::AlignCenter);
    logoutButtons->addWidget(logoutButton, 0, Qt::AlignCenter);
    logoutLayout->addWidget(logoutLabel, 1, Qt::AlignCenter);
    logoutLayout->addLayout(logoutButtons);
    logoutLayout->setAlignment(logoutButtons, Qt::AlignCenter);

    m_stack->addWidget(m_entryPage);
    m_stack->addWidget(m_errorPage);
    m_stack->addWidget(m_waitPage);
    m_stack->addWidget(m_logoutPage);

    connect(loginButton, &QPushButton::clicked, this, &TestCatalogRequestPopup::confirmPasswordSlot);
    connect(entryCancel, &QPushButton::clicked, this, &TestCatalogRequestPopup::hidePopupSlot);
    connect(logoutCancel, &QPushButton::clicked, this, &TestCatalogRequestPopup::hidePopupSlot);
    connect(okButton, &QPushButton::clicked, this, &TestCatalogRequestPopup::setInsertState);
    connect(logoutButton, &QPushButton::clicked, this, &TestCatalogRequestPopup::logoutSlot);

    m_stack->setCurrentWidget(m_entryPage);
}

TestCatalogRequestPopup::~TestCatalogRequestPopup()
{
    // The dashboard destroys the popup from within replyFinished, while the
    // manager is still delivering its signal: release it later.
    if (m_nam) {
        m_nam->disconnect(this);
        m_nam->deleteLater();
        m_nam = nullptr;
    }
}

int TestCatalogRequestPopup::currentPage() const { return m_stack->currentIndex(); }

void TestCatalogRequestPopup::clearFields()
{
    m_codeField->clear();
    m_passwordField->clear();
}

void TestCatalogRequestPopup::setErrorState()
{
    clearFields();
    m_stack->setCurrentWidget(m_errorPage);
}

void TestCatalogRequestPopup::hidePopupSlot() { emit hidePopup(true); }

void TestCatalogRequestPopup::setLogoutState()
{
    clearFields();
    m_stack->setCurrentWidget(m_logoutPage);
}

void TestCatalogRequestPopup::setInsertState()
{
    clearFields();
    m_stack->setCurrentWidget(m_entryPage);
}

void TestCatalogRequestPopup::setWaitState()
{
    clearFields();
    m_stack->setCurrentWidget(m_waitPage);
}

void TestCatalogRequestPopup::logoutSlot()
{
    emit downloadCatalog(true, true);
    emit hidePopup(false);
}

void TestCatalogRequestPopup::confirmPasswordSlot()
{
    if (m_codeField->text().isEmpty() || m_passwordField->text().isEmpty()) {
        m_errorLabel->setText(tr("Log-in information not valid"));
        m_errorLabel->setWordWrap(false);
        clearFields();
        m_stack->setCurrentWidget(m_errorPage);
        return;
    }
    ConfigFileManager *config = ConfigFileManager::getInstance();
    config->setTestWebserviceAppId(m_codeField->text());
    config->setTestWebservicePassword(m_passwordField->text());
    clearFields();
    m_stack->setCurrentWidget(m_waitPage);

    if (m_nam) {
        m_nam->disconnect(this);
        m_nam->deleteLater();
    }
    m_nam = new QNetworkAccessManager;
    NetworkTrust::install();
    connect(m_nam, &QNetworkAccessManager::finished, this, &TestCatalogRequestPopup::replyFinished);
    const QString url =
        WebserviceAPI::testCatalogUrl(config->getTestWebserviceAppId(), config->getTestWebservicePassword());
    m_nam->get(QNetworkRequest(QUrl(url, QUrl::TolerantMode)));
}

void TestCatalogRequestPopup::replyFinished(QNetworkReply *reply)
{
    if (!reply)
        return;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
        emit downloadCatalog(true, true);
        emit hidePopup(false);
        return;
    }
    if (reply->error() == QNetworkReply::HostNotFoundError || reply->error() == QNetworkReply::TimeoutError) {
        m_errorLabel->setText(tr("Error, check connection status"));
        m_errorLabel->setWordWrap(true);
    } else {
        m_errorLabel->setText(tr("Log-in information not valid"));
        m_errorLabel->setWordWrap(false);
    }
    clearFields();
    m_stack->setCurrentWidget(m_errorPage);
    ConfigFileManager::getInstance()->resetTestCatalog();
}
