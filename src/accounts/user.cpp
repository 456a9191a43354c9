#include "accounts/user.h"

namespace {
User *s_instance = nullptr;
}

User *User::getInstance()
{
    if (!s_instance)
        s_instance = new User();
    return s_instance;
}

void User::destroy()
{
    delete s_instance;
    s_instance = nullptr;
}

User::User() = default;
User::~User() = default;

QString User::getUsername() const { return username; }
QString User::getPassword() const { return password; }
UserData User::getUserData() const { return userData; }
void User::setTeacher(bool value) { teacher = value; }
