/*
 * Each primitive looks up its function in the module by name on every call and runs it through the
 * pointer type from the header; a null lookup gives false.
 */
#include "platform/cryptobackend.h"

#include "platform/modules.h"

namespace CryptoBackend {

bool cipher(Algorithm algorithm, const QByteArray &data, const QByteArray &key, const unsigned char *iv,
            bool encrypting, QByteArray *out)
{
    const auto run = Modules::function<Cipher>(moduleName, "calvise_crypto_cipher");
    // Compared with 1, not tested for non-zero, so that a result such as -1 counts as failure.
    return run && run(algorithm, &data, &key, iv, encrypting ? 1 : 0, out) == 1;
}

bool pbkdf2Sha256(const QByteArray &secret, const QByteArray &salt, int iterations, int length, QByteArray *out)
{
    const auto run = Modules::function<Pbkdf2>(moduleName, "calvise_crypto_pbkdf2_sha256");
    return run && run(&secret, &salt, iterations, length, out) == 1;
}

bool randomBytes(int length, QByteArray *out)
{
    const auto run = Modules::function<Random>(moduleName, "calvise_crypto_random");
    return run && run(length, out) == 1;
}

// False can also mean that the comparison could not be run, so it does not prove that the bytes
// differ.
bool equalBytes(const QByteArray &a, const QByteArray &b)
{
    const auto run = Modules::function<Equal>(moduleName, "calvise_crypto_equal");
    return run && run(&a, &b) == 1;
}

void preload() { Modules::preload(moduleName); }

} // namespace CryptoBackend
