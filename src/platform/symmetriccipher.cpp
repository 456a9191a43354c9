#include "platform/symmetriccipher.h"

#include "platform/cryptobackend.h"

#include <algorithm>

namespace SymmetricCipher {

namespace {

QByteArray run(Algorithm algorithm, const QByteArray &data, const QByteArray &key, bool encrypting, bool *ok,
               const QByteArray &givenIv = QByteArray())
{
    if (ok)
        *ok = false;
    if (key.size() < keyLength(algorithm))
        return QByteArray();
    if (!givenIv.isEmpty() && givenIv.size() != blockLength(algorithm))
        return QByteArray();
    // A zero IV unless one is given; ECB ignores it.
    unsigned char iv[16] = {};
    std::copy(givenIv.constBegin(), givenIv.constEnd(), reinterpret_cast<char *>(iv));
    const CryptoBackend::Algorithm backend =
        algorithm == Algorithm::TripleDesEcb ? CryptoBackend::TripleDesEcb : CryptoBackend::Aes128Cbc;
    QByteArray out;
    if (!CryptoBackend::cipher(backend, data, key, iv, encrypting, &out))
        return QByteArray();
    if (ok)
        *ok = true;
    return out;
}

} // namespace

int keyLength(Algorithm algorithm) { return algorithm == Algorithm::TripleDesEcb ? 24 : 16; }

int blockLength(Algorithm algorithm) { return algorithm == Algorithm::TripleDesEcb ? 8 : 16; }

QByteArray encrypt(Algorithm algorithm, const QByteArray &data, const QByteArray &key, bool *ok)
{
    return run(algorithm, data, key, true, ok);
}

QByteArray decrypt(Algorithm algorithm, const QByteArray &data, const QByteArray &key, bool *ok)
{
    return run(algorithm, data, key, false, ok);
}

QByteArray encryptWithIv(Algorithm algorithm, const QByteArray &data, const QByteArray &key, const QByteArray &iv,
                         bool *ok)
{
    if (ok)
        *ok = false;
    return iv.isEmpty() ? QByteArray() : run(algorithm, data, key, true, ok, iv);
}

QByteArray decryptWithIv(Algorithm algorithm, const QByteArray &data, const QByteArray &key, const QByteArray &iv,
                         bool *ok)
{
    if (ok)
        *ok = false;
    return iv.isEmpty() ? QByteArray() : run(algorithm, data, key, false, ok, iv);
}

} // namespace SymmetricCipher
