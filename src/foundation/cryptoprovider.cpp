#include "foundation/cryptoprovider.h"

#include "platform/symmetriccipher.h"

QByteArray CryptoProvider::encrypt(const QByteArray &data, const QByteArray &key)
{
    return SymmetricCipher::encrypt(SymmetricCipher::Algorithm::Aes128Cbc, data, key);
}

QByteArray CryptoProvider::decrypt(const QByteArray &data, const QByteArray &key)
{
    return SymmetricCipher::decrypt(SymmetricCipher::Algorithm::Aes128Cbc, data, key);
}

QByteArray CryptoProvider::encrypt3Des(const QByteArray &data, const QByteArray &key)
{
    return SymmetricCipher::encrypt(SymmetricCipher::Algorithm::TripleDesEcb, data, key);
}

QString CryptoProvider::toBase64String(const QByteArray &data)
{
    return QString::fromLatin1(data.toBase64());
}
