#pragma once

#include <QByteArray>

// The cryptographic primitives of the program, over OpenSSL's libcrypto in
// the module "crypto" (libcalvise_crypto.so, platform/modules.h), loaded the
// first time one is used. Each gives false when the module or the
// primitive fails; the outputs are then left as they were.
namespace CryptoBackend {

enum Algorithm { Aes128Cbc = 0, TripleDesEcb = 1 };

// Encrypts (or decrypts) the whole of data with PKCS#7 padding; key holds
// at least the algorithm's key length, iv one block (16 bytes are read for
// AES; ignored in ECB).
bool cipher(Algorithm algorithm, const QByteArray &data, const QByteArray &key, const unsigned char *iv,
            bool encrypting, QByteArray *out);
// PBKDF2 with HMAC-SHA-256, length bytes.
bool pbkdf2Sha256(const QByteArray &secret, const QByteArray &salt, int iterations, int length, QByteArray *out);
// length bytes from the system's secure random source.
bool randomBytes(int length, QByteArray *out);
// True when a and b hold the same bytes, in a time that does not depend
// on where they differ.
bool equalBytes(const QByteArray &a, const QByteArray &b);

// Loads the module on a worker thread (platform/modules.h preload).
void preload();

// What the module exports.
constexpr const char *moduleName = "crypto";
using Cipher = int (*)(int algorithm, const QByteArray *data, const QByteArray *key, const unsigned char *iv,
                       int encrypting, QByteArray *out);
using Pbkdf2 = int (*)(const QByteArray *secret, const QByteArray *salt, int iterations, int length, QByteArray *out);
using Random = int (*)(int length, QByteArray *out);
using Equal = int (*)(const QByteArray *a, const QByteArray *b);

} // namespace CryptoBackend
