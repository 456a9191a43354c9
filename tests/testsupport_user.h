#pragma once

#include "accounts/user.h"

// Test access to the session user's name, without a login.
class UserTestAccess
{
public:
    static void setUsername(const QString &name) { User::getInstance()->username = name; }
};
