#include "platform/symmetriccipher.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace SymmetricCipher {

namespace {

const EVP_CIPHER *cipherOf(Algorithm algorithm)
{
    switch (algorithm) {
    case Algorithm::Aes128Cbc:
        return EVP_aes_128_cbc();
    case Algorithm::TripleDesEcb:
        return EVP_des_ede3_ecb();
    }
    return nullptr;
}

struct ContextFree {
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

QByteArray run(Algorithm algorithm, const QByteArray &data, const QByteArray &key, bool encrypting, bool *ok,
               const QByteArray &givenIv = QByteArray())
{
    if (ok)
        *ok = false;
    const EVP_CIPHER *cipher = cipherOf(algorithm);
    if (!cipher || key.size() < keyLength(algorithm))
        return QByteArray();
    if (!givenIv.isEmpty() && givenIv.size() != blockLength(algorithm))
        return QByteArray();

    std::unique_ptr<EVP_CIPHER_CTX, ContextFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        return QByteArray();

    // A zero IV unless one is given; ECB ignores it.
    unsigned char iv[16] = {};
    std::copy(givenIv.constBegin(), givenIv.constEnd(), reinterpret_cast<char *>(iv));
    const auto *keyBytes = reinterpret_cast<const unsigned char *>(key.constData());
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, keyBytes, iv, encrypting ? 1 : 0) != 1)
        return QByteArray();
    EVP_CIPHER_CTX_set_padding(ctx.get(), 1);

    const int block = blockLength(algorithm);
    // Room for the input plus one block of padding.
    QByteArray out(data.size() + block, '\0');
    auto *outBytes = reinterpret_cast<unsigned char *>(out.data());
    int written = 0;
    if (!data.isEmpty()) {
        if (EVP_CipherUpdate(ctx.get(), outBytes, &written, reinterpret_cast<const unsigned char *>(data.constData()),
                             data.size())
            != 1)
            return QByteArray();
    }
    int tail = 0;
    if (EVP_CipherFinal_ex(ctx.get(), outBytes + written, &tail) != 1)
        return QByteArray();
    out.truncate(written + tail);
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
