#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// Enciphers and deciphers byte arrays with a symmetric key; used for the
// stored login. The key is the edition's credentials key
// (`EditionConfig::getCryptoKey`), passed in by the caller.
//
// encrypt/decrypt: AES-128-CBC, zero IV, PKCS#7 padding; the key is the
// first 16 bytes of `key`. The ciphertext is raw bytes, no header.
// A wrong key, damaged ciphertext or a key shorter than the cipher needs
// gives an empty result.
class CryptoProvider : public QObject
{
    Q_OBJECT
public:
    CryptoProvider() = delete;

    static QByteArray encrypt(const QByteArray &data, const QByteArray &key);
    static QByteArray decrypt(const QByteArray &data, const QByteArray &key);

    // The stored login's form: a header, a random IV made for this call and
    // the AES-128-CBC ciphertext under it, so that two writes of one text
    // differ. decryptStored also reads the earlier form (zero IV, no header).
    static QByteArray encryptStored(const QByteArray &data, const QByteArray &key);
    static QByteArray decryptStored(const QByteArray &data, const QByteArray &key);
    static QByteArray storedHeader();

    // Triple-DES, ECB mode, PKCS#7 padding, 24-byte key.
    static QByteArray encrypt3Des(const QByteArray &data, const QByteArray &key);

    // Standard Base64 text of `data`.
    static QString toBase64String(const QByteArray &data);
};
