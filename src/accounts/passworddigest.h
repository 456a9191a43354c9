#pragma once

#include <QByteArray>
#include <QString>

// The password check of offline logins, as kept in "cred.dat".
//
// The file holds a salted, slow digest of the password's UTF-8 bytes:
// "pbkdf2-sha256$<iterations>$<salt, hex>$<digest, hex>" (PBKDF2 with
// HMAC-SHA-256, a random 16-byte salt, a 32-byte digest). Nothing in it can
// stand in for the password at the login service. Files of the earlier
// form (the lower-case hexadecimal MD5 of the password) are still
// recognised, so that the caller can accept them once and write the new
// form in their place.
namespace PasswordDigest {

constexpr int kIterations = 600000;

enum class Match {
    No,         // wrong password, or a text of neither form
    Yes,        // the password matches a digest of the current form
    YesOldForm, // the password matches a digest of the earlier form
};

// The file text for `password`, with a fresh salt; empty when no random
// salt or digest could be made.
QByteArray make(const QString &password, int iterations = kIterations);

// Checks a typed password against the file text (taken whole).
Match check(const QByteArray &stored, const QString &password);

// Whether the file text is of the current form with the current iteration
// count (whatever password it was made of); nothing is derived.
bool isCurrentForm(const QByteArray &stored);

} // namespace PasswordDigest
