#include "foundation/cryptoprovider.h"

#include "platform/symmetriccipher.h"

#include <QRandomGenerator>

QByteArray CryptoProvider::encrypt(const QByteArray &data, const QByteArray &key)
{
    return SymmetricCipher::encrypt(SymmetricCipher::Algorithm::Aes128Cbc, data, key);
}

QByteArray CryptoProvider::decrypt(const QByteArray &data, const QByteArray &key)
{
    return SymmetricCipher::decrypt(SymmetricCipher::Algorithm::Aes128Cbc, data, key);
}

QByteArray CryptoProvider::storedHeader() { return QByteArrayLiteral("ZVC2"); }

QByteArray CryptoProvider::encryptStored(const QByteArray &data, const QByteArray &key)
{
    QByteArray iv(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(iv.data()), iv.size() / int(sizeof(quint32)));
    const QByteArray cipher = SymmetricCipher::encryptWithIv(SymmetricCipher::Algorithm::Aes128Cbc, data, key, iv);
    if (cipher.isEmpty())
        return QByteArray();
    return storedHeader() + iv + cipher;
}

QByteArray CryptoProvider::decryptStored(const QByteArray &data, const QByteArray &key)
{
    const QByteArray header = storedHeader();
    const int head = header.size() + 16;
    if (data.startsWith(header) && data.size() >= head + 16 && (data.size() - head) % 16 == 0) {
        bool ok = false;
        const QByteArray plain = SymmetricCipher::decryptWithIv(SymmetricCipher::Algorithm::Aes128Cbc, data.mid(head),
                                                                key, data.mid(header.size(), 16), &ok);
        if (ok)
            return plain;
    }
    // The earlier form (an old ciphertext may begin with the header's bytes
    // by chance).
    return decrypt(data, key);
}

QByteArray CryptoProvider::encrypt3Des(const QByteArray &data, const QByteArray &key)
{
    return SymmetricCipher::encrypt(SymmetricCipher::Algorithm::TripleDesEcb, data, key);
}

QString CryptoProvider::toBase64String(const QByteArray &data) { return QString::fromLatin1(data.toBase64()); }
