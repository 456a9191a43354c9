#include "accounts/passworddigest.h"

#include <QCryptographicHash>
#include <QList>

#include "platform/cryptobackend.h"

namespace PasswordDigest {

namespace {

const QByteArray kScheme = QByteArrayLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kDigestBytes = 32;
// Bounds of the iteration count a file may name: below the lower one the
// digest is too weak to trust, above the upper one a check would take
// minutes.
constexpr int kMinIterations = 10000;
constexpr int kMaxIterations = 10000000;

QByteArray pbkdf2(const QByteArray &secret, const QByteArray &salt, int iterations)
{
    QByteArray out;
    return CryptoBackend::pbkdf2Sha256(secret, salt, iterations, kDigestBytes, &out) ? out : QByteArray();
}

bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    return a.size() == b.size() && !a.isEmpty() && CryptoBackend::equalBytes(a, b);
}

bool isLowerHex(const QByteArray &text, int length)
{
    if (text.size() != length)
        return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// The iteration count of a text of the current form split at its '$', -1
// for any other text.
int currentFormIterations(const QList<QByteArray> &parts)
{
    if (parts.size() != 4 || parts.at(0) != kScheme || !isLowerHex(parts.at(2), 2 * kSaltBytes)
        || !isLowerHex(parts.at(3), 2 * kDigestBytes))
        return -1;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    if (!ok || iterations < kMinIterations || iterations > kMaxIterations
        || parts.at(1) != QByteArray::number(iterations))
        return -1;
    return iterations;
}

} // namespace

bool isCurrentForm(const QByteArray &stored) { return currentFormIterations(stored.split('$')) == kIterations; }

QByteArray make(const QString &password, int iterations)
{
    if (iterations < kMinIterations || iterations > kMaxIterations)
        return QByteArray();
    QByteArray salt;
    if (!CryptoBackend::randomBytes(kSaltBytes, &salt))
        return QByteArray();
    const QByteArray digest = pbkdf2(password.toUtf8(), salt, iterations);
    if (digest.isEmpty())
        return QByteArray();
    return kScheme + '$' + QByteArray::number(iterations) + '$' + salt.toHex() + '$' + digest.toHex();
}

Match check(const QByteArray &stored, const QString &password)
{
    // The earlier form: exactly the 32 lower-case hexadecimal digits of the MD5.
    if (isLowerHex(stored, 32)) {
        const QByteArray md5 = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex();
        return sameBytes(stored, md5) ? Match::YesOldForm : Match::No;
    }
    const QList<QByteArray> parts = stored.split('$');
    const int iterations = currentFormIterations(parts);
    if (iterations < 0)
        return Match::No;
    const QByteArray digest = pbkdf2(password.toUtf8(), QByteArray::fromHex(parts.at(2)), iterations);
    return sameBytes(digest, QByteArray::fromHex(parts.at(3))) ? Match::Yes : Match::No;
}

} // namespace PasswordDigest
