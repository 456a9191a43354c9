// The module "crypto": the ciphers, the key derivation and the random bytes
// of the stored login and the password digest, over OpenSSL's libcrypto,
// behind platform/cryptobackend.h. The TLS library maps libcrypto on its
// warm-up thread anyway; the program itself no longer waits for it before
// its first line.

#include "platform/cryptobackend.h"

#include <QByteArray>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace {

const EVP_CIPHER *cipherOf(int algorithm)
{
    switch (algorithm) {
    case CryptoBackend::Aes128Cbc:
        return EVP_aes_128_cbc();
    case CryptoBackend::TripleDesEcb:
        return EVP_des_ede3_ecb();
    default:
        return nullptr;
    }
}

struct ContextFree {
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

} // namespace

#define CALVISE_EXPORT extern "C" __attribute__((visibility("default")))

CALVISE_EXPORT int calvise_crypto_cipher(int algorithm, const QByteArray *data, const QByteArray *key,
                                         const unsigned char *iv, int encrypting, QByteArray *out)
{
    const EVP_CIPHER *cipher = cipherOf(algorithm);
    if (!cipher)
        return 0;
    std::unique_ptr<EVP_CIPHER_CTX, ContextFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        return 0;
    const auto *keyBytes = reinterpret_cast<const unsigned char *>(key->constData());
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, keyBytes, iv, encrypting ? 1 : 0) != 1)
        return 0;
    EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
    // Room for the input plus one block of padding.
    QByteArray result(data->size() + EVP_CIPHER_block_size(cipher), '\0');
    auto *outBytes = reinterpret_cast<unsigned char *>(result.data());
    int written = 0;
    if (!data->isEmpty()) {
        if (EVP_CipherUpdate(ctx.get(), outBytes, &written, reinterpret_cast<const unsigned char *>(data->constData()),
                             data->size())
            != 1)
            return 0;
    }
    int tail = 0;
    if (EVP_CipherFinal_ex(ctx.get(), outBytes + written, &tail) != 1)
        return 0;
    result.truncate(written + tail);
    *out = result;
    return 1;
}

CALVISE_EXPORT int calvise_crypto_pbkdf2_sha256(const QByteArray *secret, const QByteArray *salt, int iterations,
                                                int length, QByteArray *out)
{
    QByteArray result(length, '\0');
    if (PKCS5_PBKDF2_HMAC(secret->constData(), secret->size(),
                          reinterpret_cast<const unsigned char *>(salt->constData()), salt->size(), iterations,
                          EVP_sha256(), result.size(), reinterpret_cast<unsigned char *>(result.data()))
        != 1)
        return 0;
    *out = result;
    return 1;
}

CALVISE_EXPORT int calvise_crypto_random(int length, QByteArray *out)
{
    QByteArray result(length, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(result.data()), result.size()) != 1)
        return 0;
    *out = result;
    return 1;
}

CALVISE_EXPORT int calvise_crypto_equal(const QByteArray *a, const QByteArray *b)
{
    return a->size() == b->size() && CRYPTO_memcmp(a->constData(), b->constData(), size_t(a->size())) == 0;
}
