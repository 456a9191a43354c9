#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QStackedLayout;
class QVBoxLayout;
class User;

// The login window: a user name and a password go to User::login; while the
// account checks them the window shows a busy page, then either the error
// with a way back or, on success, `loginSuccessful`. Links lead to the
// account site's password-recovery and registration pages; "Exit" ends the
// application.
class LoginPopup : public QWidget
{
    Q_OBJECT
public:
    explicit LoginPopup(QWidget *parent = nullptr);
    ~LoginPopup() override;

    QString getUsername() const;
    QString getPassword() const;
    void disconnectFromUser();

    static QString forgotPasswordUrl();
    static QString signUpUrl();

    enum Page { InsertPage = 0, CheckingPage = 1, ErrorPage = 2 };
    int currentPage() const;
    QString errorText() const;

signals:
    void closePopup();
    void loginSuccessful();

public slots:
    void setInsertStateWidget();

private slots:
    void closeApplication();
    void confirmLoginSlot();
    void loginResult(bool isLoggedIn);
    void setErrorStateWidget(const QString &errorMsg);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setCheckingStateWidget();
    void createInsertStateWidget();
    void createCheckingStateWidget();
    void createErrorStateWidget();

    QVBoxLayout *m_mainLayout = nullptr;
    QStackedLayout *m_stack = nullptr;
    QLabel *m_logo = nullptr;
    QLabel *m_errorLabel = nullptr;
    QLineEdit *m_usernameField = nullptr;
    QLineEdit *m_passwordField = nullptr;
    QWidget *m_insertPage = nullptr;
    QWidget *m_checkingPage = nullptr;
    QWidget *m_errorPage = nullptr;
    QPointer<User> m_user; // the account the popup listens to, once connected
};
