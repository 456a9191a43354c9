#pragma once

#include <QByteArray>

// One-shot symmetric encryption and decryption of whole byte arrays.
//
// Aes128Cbc: AES with a 128-bit key in CBC mode, a zero initialisation
// vector (or the one given) and PKCS#7 padding. TripleDesEcb: three-key Triple-DES in ECB mode
// with PKCS#7 padding. The key is taken from the start of the key array; a
// key shorter than the algorithm's key length is refused.
namespace SymmetricCipher {

enum class Algorithm {
    Aes128Cbc,
    TripleDesEcb,
};

// Key length of the algorithm in bytes (16 or 24).
int keyLength(Algorithm algorithm);
// Block length of the algorithm in bytes (16 or 8).
int blockLength(Algorithm algorithm);

// The ciphertext of `data`, or an empty array on failure (ok set to false).
QByteArray encrypt(Algorithm algorithm, const QByteArray &data, const QByteArray &key, bool *ok = nullptr);

// The plaintext of `data` without its padding, or an empty array when the
// key is too short, the length is not a whole number of blocks or the
// padding is not valid (ok set to false).
QByteArray decrypt(Algorithm algorithm, const QByteArray &data, const QByteArray &key, bool *ok = nullptr);

// The same with the given initialisation vector (one block long; any other
// length is refused).
QByteArray encryptWithIv(Algorithm algorithm, const QByteArray &data, const QByteArray &key, const QByteArray &iv,
                         bool *ok = nullptr);
QByteArray decryptWithIv(Algorithm algorithm, const QByteArray &data, const QByteArray &key, const QByteArray &iv,
                         bool *ok = nullptr);

} // namespace SymmetricCipher
