/*
 * Runs a login as a stack of three pages: input, busy and error. confirmLoginSlot takes the typed
 * name and password, shows the busy page and calls User::login; the answer comes back by signal,
 * either to loginResult or to setErrorStateWidget. Success is only announced through
 * loginSuccessful: the popup neither hides nor closes itself. From the error page,
 * setInsertStateWidget leads back to the input page for another try.
 */
#include "accounts/loginpopup.h"

#include "accounts/user.h"
#include "foundation/editionconfig.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

QString LoginPopup::forgotPasswordUrl()
{
    return QStringLiteral("http://") + EditionConfig::accountSiteHost()
        + QStringLiteral(
               "/index.php/component/option,com_changepassword/Itemid,80/lang,it/view,changepassword&lang=en");
}

QString LoginPopup::signUpUrl()
{
    return QStringLiteral("http://") + EditionConfig::accountSiteHost()
        + QStringLiteral("/index.php?option=com_userregistration&view=userregistration&Itemid=77&lang=en");
}

LoginPopup::LoginPopup(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    setFixedSize(500, 370);

    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 5, 0, 0);

    m_logo = new QLabel(this);
    const QPixmap splash(QStringLiteral(":/images/splash.png"));
    if (!splash.isNull())
        m_logo->setPixmap(splash.scaledToWidth(300, Qt::SmoothTransformation));
    m_logo->setContentsMargins(0, 20, 0, 0);
    m_mainLayout->addWidget(m_logo, 0, Qt::AlignCenter);

    m_stack = new QStackedLayout();
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->addLayout(m_stack, 0);

    // The order of these calls sets the stack's indexes, which currentPage returns and the Page
    // enum names: input 0, checking 1, error 2. They also create the password field and the page
    // used just below.
    createInsertStateWidget();
    createCheckingStateWidget();
    createErrorStateWidget();

    m_passwordField->clear();
    m_stack->setCurrentWidget(m_insertPage);
}

LoginPopup::~LoginPopup() { disconnectFromUser(); }

void LoginPopup::createInsertStateWidget()
{
    m_insertPage = new QWidget();
    m_insertPage->setAutoFillBackground(true);
    QVBoxLayout *layout = new QVBoxLayout(m_insertPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);

    m_usernameField = new QLineEdit(m_insertPage);
    m_usernameField->setPlaceholderText(tr("Username"));
    m_usernameField->setEchoMode(QLineEdit::Normal);
    m_usernameField->setFixedWidth(300);
    layout->addWidget(m_usernameField, 0, Qt::AlignCenter);
    layout->addSpacing(5);

    m_passwordField = new QLineEdit(m_insertPage);
    m_passwordField->setPlaceholderText(tr("Password"));
    m_passwordField->setEchoMode(QLineEdit::Password);
    m_passwordField->setFixedWidth(300);
    layout->addWidget(m_passwordField, 0, Qt::AlignCenter);
    layout->addStretch(1);

    QLabel *forgot = new QLabel(m_insertPage);
    forgot->setTextFormat(Qt::RichText);
    forgot->setOpenExternalLinks(true);
    // Escaping turns each & of the address into an HTML entity, as an attribute value needs. Both
    // values go into one arg call, so a % sequence in the first is not filled with the second.
    forgot->setText(
        QStringLiteral("<a href=\"%1\">%2</a>").arg(forgotPasswordUrl().toHtmlEscaped(), tr("Forgot your password?")));
    forgot->setObjectName(QStringLiteral("forgotPasswordLink"));
    layout->addWidget(forgot, 0, Qt::AlignCenter);

    QLabel *signUp = new QLabel(m_insertPage);
    signUp->setTextFormat(Qt::RichText);
    signUp->setOpenExternalLinks(true);
    signUp->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(signUpUrl().toHtmlEscaped(), tr("Sign Up")));
    signUp->setObjectName(QStringLiteral("signUpLink"));
    layout->addWidget(signUp, 0, Qt::AlignCenter);
    layout->addStretch(1);

    QHBoxLayout *buttons = new QHBoxLayout();
    buttons->setContentsMargins(0, 0, 0, 0);
    QPushButton *login = new QPushButton(tr("Login"), m_insertPage);
    login->setObjectName(QStringLiteral("loginButton"));
    login->setFixedWidth(80);
    QPushButton *exit = new QPushButton(tr("Exit"), m_insertPage);
    exit->setObjectName(QStringLiteral("exitButton"));
    exit->setFixedWidth(80);
    buttons->addWidget(login, 0, Qt::AlignCenter);
    buttons->addWidget(exit, 0, Qt::AlignCenter);
    layout->addLayout(buttons);

    connect(login, &QPushButton::clicked, this, &LoginPopup::confirmLoginSlot);
    connect(exit, &QPushButton::clicked, this, &LoginPopup::closeApplication);
    m_stack->addWidget(m_insertPage);
}

void LoginPopup::createCheckingStateWidget()
{
    m_checkingPage = new QWidget();
    m_checkingPage->setAutoFillBackground(true);
    QVBoxLayout *layout = new QVBoxLayout(m_checkingPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    QLabel *label = new QLabel(tr("Checking log-in information..."), m_checkingPage);
    label->setObjectName(QStringLiteral("checkingLabel"));
    label->setWordWrap(false);
    layout->addWidget(label, 0, Qt::AlignCenter);
    layout->addSpacing(15);
    QProgressBar *busy = new QProgressBar(m_checkingPage);
    // With minimum and maximum both 0 the bar shows a moving busy sign instead of a percentage.
    busy->setMaximum(0);
    busy->setTextVisible(false);
    busy->setFixedWidth(250);
    layout->addWidget(busy, 0, Qt::AlignCenter);
    layout->addStretch(1);
    m_stack->addWidget(m_checkingPage);
}

void LoginPopup::createErrorStateWidget()
{
    m_errorPage = new QWidget();
    m_errorPage->setAutoFillBackground(true);
    QVBoxLayout *layout = new QVBoxLayout(m_errorPage);
    layout->addStretch(1);
    m_errorLabel = new QLabel(m_errorPage);
    m_errorLabel->setTextFormat(Qt::RichText);
    m_errorLabel->setOpenExternalLinks(true);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setWordWrap(true);
    layout->addWidget(m_errorLabel);
    layout->addStretch(1);
    QPushButton *ok = new QPushButton(tr("Ok"), m_errorPage);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setFixedWidth(80);
    layout->addWidget(ok, 0, Qt::AlignCenter);
    connect(ok, &QPushButton::clicked, this, &LoginPopup::setInsertStateWidget);
    m_stack->addWidget(m_errorPage);
}

// Outer spaces are cut, so " user1 " logs in as "user1"; the password is passed on exactly as
// typed.
QString LoginPopup::getUsername() const { return m_usernameField->text().trimmed(); }

QString LoginPopup::getPassword() const { return m_passwordField->text(); }

int LoginPopup::currentPage() const { return m_stack->currentIndex(); }

QString LoginPopup::errorText() const { return m_errorLabel->text(); }

// Cuts the account's signals to this popup. Clearing the pointer matters as much: confirmLoginSlot
// connects only while it is null, so the next attempt listens again. As a QPointer it reads null
// once the account is destroyed, and the disconnect is then skipped.
void LoginPopup::disconnectFromUser()
{
    if (m_user)
        disconnect(m_user, nullptr, this, nullptr);
    m_user.clear();
}

// The password is wiped on each return to the input page while the user name stays, so a retry
// means typing only the password again.
void LoginPopup::setInsertStateWidget()
{
    m_passwordField->clear();
    m_stack->setCurrentWidget(m_insertPage);
}

void LoginPopup::setCheckingStateWidget() { m_stack->setCurrentWidget(m_checkingPage); }

void LoginPopup::closeApplication() { QCoreApplication::quit(); }

void LoginPopup::confirmLoginSlot()
{
    if (m_usernameField->text().isEmpty()) {
        setErrorStateWidget(tr("Please enter your username"));
        return;
    }
    // The busy page comes up before login is called, so that an answer sent during the call
    // replaces it; the other way round, the busy page would cover the answer.
    setCheckingStateWidget();
    // Connected on the first attempt only: after a second connect each answer would reach the
    // popup twice. Both connections stand before login runs, so an answer sent at once is caught.
    if (!m_user) {
        m_user = User::getInstance();
        connect(m_user, &User::error, this, &LoginPopup::setErrorStateWidget);
        connect(m_user, &User::loggedIn, this, &LoginPopup::loginResult);
    }
    User::getInstance()->login(getUsername(), getPassword());
}

// A false result shows the message for a first login made offline; errors with a text of their own
// come through User::error and go straight to setErrorStateWidget.
void LoginPopup::loginResult(bool isLoggedIn)
{
    if (isLoggedIn) {
        emit loginSuccessful();
        return;
    }
    setErrorStateWidget(tr("This is the first time you log in.\n You must be online to continue."));
}

// Three known messages are compared in their untranslated form and replaced by a translated one;
// other texts, such as those this class has already passed through tr, keep their wording. The
// comparison is exact, so "access denied" in small letters would not be recognised.
void LoginPopup::setErrorStateWidget(const QString &errorMsg)
{
    QString text;
    if (errorMsg == QLatin1String("Access denied"))
        text = tr("Access denied");
    else if (errorMsg == QLatin1String(User::WRONG_PASSWORD_ERROR))
        text = tr("Wrong password");
    else if (errorMsg == QLatin1String("Max number of devices reached"))
        text = tr("Max number of devices reached");
    else
        text = errorMsg;
    // The label shows rich text: a line break of the text stays one.
    text.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    m_errorLabel->setText(text);
    m_stack->setCurrentWidget(m_errorPage);
}

// Enter acts as the main button of the visible page: Login on the input page, Ok on the error
// page. On the busy page it is swallowed, so it can't start a second login while one is being
// checked.
void LoginPopup::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_stack->currentWidget() == m_insertPage) {
            confirmLoginSlot();
        } else if (m_stack->currentWidget() == m_errorPage) {
            setInsertStateWidget();
        }
        return;
    }
    QWidget::keyPressEvent(event);
}
