#pragma once

// The login popup as a user fills it: its fields by their placeholder, its
// buttons by their text, and one login attempt.

#include "accounts/loginpopup.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <QtTest>

namespace TestSupport {

// The placeholder is the English source text or its translation, so the
// lookups hold with and without the Italian installed.
inline QLineEdit *loginField(LoginPopup *popup, const QString &placeholder)
{
    const QString shown = QCoreApplication::translate("LoginPopup", placeholder.toUtf8().constData());
    for (QLineEdit *e : popup->findChildren<QLineEdit *>())
        if (e->placeholderText() == shown)
            return e;
    return nullptr;
}

// The first push button below parent with that text; with visibleOnly, the
// first one that would be seen with parent.
inline QPushButton *buttonWithText(QWidget *parent, const QString &text, bool visibleOnly = false)
{
    for (QPushButton *b : parent->findChildren<QPushButton *>())
        if (b->text() == text && (!visibleOnly || b->isVisibleTo(parent)))
            return b;
    return nullptr;
}

// Types the user name and the password and clicks Login; false when the
// popup lacks a field or the button.
inline bool tryLogin(LoginPopup *popup, const QString &username, const QString &password)
{
    QLineEdit *user = loginField(popup, QStringLiteral("Username"));
    QLineEdit *pass = loginField(popup, QStringLiteral("Password"));
    QPushButton *login = buttonWithText(popup, QCoreApplication::translate("LoginPopup", "Login"));
    if (!user || !pass || !login)
        return false;
    user->setText(username);
    pass->setText(password);
    QTest::mouseClick(login, Qt::LeftButton);
    return true;
}

} // namespace TestSupport
