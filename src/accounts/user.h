#pragma once

#include <QObject>
#include <QString>

// Name data of the logged-in user.
struct UserData {
    QString firstName;
    QString secondName;
    QString gender;
};
Q_DECLARE_METATYPE(UserData)

// The process-wide account. One instance per run, built on first use.
class User : public QObject
{
    Q_OBJECT
public:
    static User *getInstance();
    static void destroy();

    QString getUsername() const;
    QString getPassword() const;
    UserData getUserData() const;
    void setTeacher(bool teacher);

private:
    friend class UserTestAccess;  // lets tests name a session user directly
    User();
    ~User() override;

    bool teacher = false;
    QString username;
    QString password;
    UserData userData;
};
