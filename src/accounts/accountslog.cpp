/*
 * Defines the category lcAccounts, whose name is what logging rules match.
 */
#include "accounts/accountslog.h"

Q_LOGGING_CATEGORY(lcAccounts, "calvise.accounts")
