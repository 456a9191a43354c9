/*
 * Fixes the byte format of the program's encryption: AES-128 in CBC mode with a zero or a stored
 * random IV, Triple DES in ECB mode, and Base64 text. Results are held against published vectors,
 * computed lengths and the openssl program where it is installed. The class first points HOME at a
 * temporary directory and loads an edition, after which several tests use the installation key
 * from EditionConfig. Other tests use fixed keys, so that wrong and short ones can be tried.
 */
#include "foundation/cryptoprovider.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "platform/symmetriccipher.h"
#include "testsupport/testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// Runs the openssl program over `input`; empty when it fails.
QByteArray openssl(const QStringList &arguments, const QByteArray &input, bool *ok)
{
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    *ok = process.waitForStarted();
    if (!*ok)
        return QByteArray();
    process.write(input);
    // Closing the channel signals the end of input. Without it openssl would go on waiting for
    // data, and the wait below would run into its limit of 30 seconds.
    process.closeWriteChannel();
    *ok = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    // Success must be read from the flag and not from the bytes, because empty output is also the
    // right answer when an empty text is deciphered.
    return process.readAllStandardOutput();
}

} // namespace

class TestFoundationCipher : public QObject
{
    Q_OBJECT

    QTemporaryDir home;

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // HOME is changed before the configuration is loaded and before a key is requested, so
        // files placed by way of HOME go to a directory that QTemporaryDir removes again.
        qputenv("HOME", home.path().toUtf8());
        EditionConfig::loadForTests(QJsonObject());
    }

    // Published AES-128 vectors: with a zero IV the first CBC block is the
    // plain block cipher of the first plaintext block.
    void knownAesVectors_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("firstBlock");
        QTest::newRow("FIPS-197 C.1") << hex("000102030405060708090a0b0c0d0e0f")
                                      << hex("00112233445566778899aabbccddeeff")
                                      << hex("69c4e0d86a7b0430d8cdb78070b4c55a");
        QTest::newRow("SP 800-38A F.1.1")
            << hex("2b7e151628aed2a6abf7158809cf4f3c") << hex("6bc1bee22e409f96e93d7e117393172a")
            << hex("3ad77bb40d7a3660a89ecaf32466ef97");
    }

    void knownAesVectors()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, firstBlock);
        const QByteArray cipher = CryptoProvider::encrypt(plain, key);
        // The plaintext fills one block, so padding adds a second and the result has 32 bytes.
        // Only the first 16 can be compared with the vector, as the rest is the enciphered
        // padding.
        QCOMPARE(cipher.size(), 32);
        QCOMPARE(cipher.left(16), firstBlock);
        QCOMPARE(CryptoProvider::decrypt(cipher, key), plain);
        // The key is the first 16 bytes of the array.
        QCOMPARE(CryptoProvider::encrypt(plain, key + "ignored tail"), cipher);
    }

    // PKCS#7 always pads: lengths round up, a whole block gains one more.
    void lengths_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("aesSize");
        QTest::addColumn<int>("desSize");
        // The expected size is (size / block + 1) * block in whole numbers, with blocks of 16 for
        // AES and 8 for Triple DES. For 15 bytes that is 16 and (1 + 1) * 8 = 16; for 16 bytes it
        // is 32 and 24.
        QTest::newRow("empty") << 0 << 16 << 8;
        QTest::newRow("one") << 1 << 16 << 8;
        QTest::newRow("eight") << 8 << 16 << 16;
        QTest::newRow("fifteen") << 15 << 16 << 16;
        QTest::newRow("sixteen") << 16 << 32 << 24;
        QTest::newRow("seventeen") << 17 << 32 << 24;
    }

    void lengths()
    {
        QFETCH(int, size);
        QFETCH(int, aesSize);
        QFETCH(int, desSize);
        const QByteArray key = "0123456789abcdef";
        const QByteArray data(size, 'x');
        const QByteArray cipher = CryptoProvider::encrypt(data, key);
        QCOMPARE(cipher.size(), aesSize);
        QCOMPARE(CryptoProvider::decrypt(cipher, key), data);
        // With the fixed zero IV the same text and key must give the same bytes each time. The
        // stored form tested further down behaves differently.
        QCOMPARE(CryptoProvider::encrypt(data, key), cipher);
        QCOMPARE(CryptoProvider::encrypt3Des(data, "0123456789abcdefghijklmn").size(), desSize);
    }

    // What the program enciphers, the openssl program deciphers, and the reverse.
    void interoperatesWithOpenssl_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::newRow("credentials") << QByteArray("{\"name\":\"mario.rossi\",\"password\":\"p\\u00e0ss w\\\"ord\"}");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one block") << QByteArray("exactly16 bytes!");
        // The length is given because the data starts with a zero byte, where a plain C string
        // would end. Four bytes and the five of " tail" make 9.
        QTest::newRow("binary") << QByteArray("\x00\x01\xff\x80 tail", 9);
    }

    void interoperatesWithOpenssl()
    {
        QFETCH(QByteArray, plain);
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
            QSKIP("the openssl program is not installed");
        const QByteArray key = EditionConfig::getCryptoKey();
        QCOMPARE(key.size(), 16);
        const QString keyHex = QString::fromLatin1(key.toHex());
        bool ok = false;

        const QByteArray ours = CryptoProvider::encrypt(plain, key);
        // openssl takes the key as hex digits and fills a short IV with zeros, so "0" stands for
        // 16 zero bytes, the same IV that encrypt() uses.
        QCOMPARE(openssl({"enc", "-d", "-aes-128-cbc", "-K", keyHex, "-iv", "0"}, ours, &ok), plain);
        QVERIFY(ok);

        const QByteArray theirs = openssl({"enc", "-aes-128-cbc", "-K", keyHex, "-iv", "0"}, plain, &ok);
        QVERIFY(ok);
        // Both sides use the same key, IV and padding, so the ciphertexts must match byte for byte
        // and not merely decipher to the same text.
        QCOMPARE(theirs, ours);
        QCOMPARE(CryptoProvider::decrypt(theirs, key), plain);

        const QByteArray desKey = "Triple DES key of 24 by.";
        const QByteArray des = CryptoProvider::encrypt3Des(plain, desKey);
        // In openssl, des-ede3 names the ECB mode, which has no IV, so only the key is passed. All
        // 24 key bytes are used.
        QCOMPARE(openssl({"enc", "-d", "-des-ede3", "-K", QString::fromLatin1(desKey.toHex())}, des, &ok), plain);
        QVERIFY(ok);
        QCOMPARE(SymmetricCipher::decrypt(SymmetricCipher::Algorithm::TripleDesEcb, des, desKey), plain);
    }

    // The installation key: made once, kept for the owner only, and a
    // stored login made with it reads back.
    void credentialsKey()
    {
        const QByteArray key = EditionConfig::getCryptoKey();
        QCOMPARE(EditionConfig::getCryptoKey(), key);
        const QJsonObject login{{"name", "anna"}, {"password", "s3cr3t"}};
        const QByteArray plain = QJsonDocument(login).toJson(QJsonDocument::Compact);
        const QByteArray cipher = CryptoProvider::encrypt(plain, key);
        QVERIFY(!cipher.contains("s3cr3t"));
        // The parsed objects are compared, so the check does not depend on the order or spacing of
        // the JSON text.
        QCOMPARE(QJsonDocument::fromJson(CryptoProvider::decrypt(cipher, key)).object(), login);
        const QString keyFile = FileManager::getAppFolder() + ".credentials.key";
        QVERIFY(QFileInfo(keyFile).isFile());
        QVERIFY(QFile::permissions(keyFile).testFlag(QFile::ReadOwner));
        // The mask keeps the read and write bits of group and others, and comparing with the empty
        // set requires all four to be clear.
        QCOMPARE(QFile::permissions(keyFile)
                     & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
    }

    // Wrong keys, damaged ciphertext and short keys give nothing back.
    void failures()
    {
        const QByteArray key = "0123456789abcdef";
        const QByteArray plain = "{\"name\":\"x\",\"password\":\"y\"}";
        const QByteArray cipher = CryptoProvider::encrypt(plain, key);
        // The result is only required to differ from the text, not to be empty: bytes deciphered
        // with a wrong key can by chance end in valid padding and then come back as garbage.
        QVERIFY(CryptoProvider::decrypt(cipher, "fedcba9876543210") != plain);
        // One byte less is no longer a multiple of 16, so the input is refused as a whole and no
        // partial text is returned.
        QCOMPARE(CryptoProvider::decrypt(cipher.left(cipher.size() - 1), key), QByteArray());
        QCOMPARE(CryptoProvider::decrypt(QByteArray(), key), QByteArray());
        QCOMPARE(CryptoProvider::encrypt(plain, "short"), QByteArray());
        QCOMPARE(CryptoProvider::decrypt(cipher, "short"), QByteArray());
        // The 16 bytes that are enough for AES are too short here, as Triple DES needs 24. Short
        // keys are refused rather than filled up.
        QCOMPARE(CryptoProvider::encrypt3Des(plain, key), QByteArray());

        // The flag starts as true, so the failing call has to clear it itself; the good call then
        // has to set it again. 20 bytes are one block and a quarter, which cannot be valid
        // ciphertext.
        bool ok = true;
        SymmetricCipher::decrypt(SymmetricCipher::Algorithm::Aes128Cbc, cipher.left(20), key, &ok);
        QVERIFY(!ok);
        SymmetricCipher::decrypt(SymmetricCipher::Algorithm::Aes128Cbc, cipher, key, &ok);
        QVERIFY(ok);
    }

    // The stored login's form: a random IV per write (two writes of one text
    // differ), read back with its IV and by the openssl program; the earlier
    // zero-IV form still reads.
    void storedFormHasARandomIv_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::newRow("credentials") << QByteArray("{\"name\":\"anna\",\"password\":\"s3cr3t\"}");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one block") << QByteArray("exactly16 bytes!");
    }
    void storedFormHasARandomIv()
    {
        QFETCH(QByteArray, plain);
        const QByteArray key = EditionConfig::getCryptoKey();
        // The stored form is the header, then 16 bytes of IV, then the ciphertext. Data without
        // the header is read as the earlier form with the zero IV.
        const QByteArray header = CryptoProvider::storedHeader();
        const QByteArray one = CryptoProvider::encryptStored(plain, key);
        const QByteArray two = CryptoProvider::encryptStored(plain, key);
        QVERIFY(one.startsWith(header));
        // The 35 bytes of the credentials row take (35 / 16 + 1) * 16 = 48 bytes of ciphertext,
        // the empty text 16 and the full block 32, each after the header and the IV.
        QCOMPARE(one.size(), header.size() + 16 + (plain.size() / 16 + 1) * 16);
        QVERIFY(one != two);
        QVERIFY(one.mid(header.size(), 16) != QByteArray(16, '\0'));
        QCOMPARE(CryptoProvider::decryptStored(one, key), plain);
        QCOMPARE(CryptoProvider::decryptStored(two, key), plain);
        // The zero-IV ciphertext is not in the file.
        if (!plain.isEmpty())
            QVERIFY(!one.contains(CryptoProvider::encrypt(plain, key)));
        // The earlier form reads as before.
        QCOMPARE(CryptoProvider::decryptStored(CryptoProvider::encrypt(plain, key), key), plain);
        // A wrong key or a cut file gives nothing.
        QVERIFY(CryptoProvider::decryptStored(one, "fedcba9876543210") != plain || plain.isEmpty());
        QCOMPARE(CryptoProvider::decryptStored(one.left(one.size() - 1), key), QByteArray());

        // Returning here lets the row count as passed on the checks above, whereas QSKIP would
        // report it as skipped.
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
            return;
        bool ok = false;
        // The IV is stored unenciphered right behind the header, so any program that has the key
        // can read it from there and decipher the remainder.
        const QByteArray iv = one.mid(header.size(), 16);
        QCOMPARE(openssl({"enc", "-d", "-aes-128-cbc", "-K", QString::fromLatin1(key.toHex()), "-iv",
                          QString::fromLatin1(iv.toHex())},
                         one.mid(header.size() + 16), &ok),
                 plain);
        QVERIFY(ok);
    }

    void base64()
    {
        QCOMPARE(CryptoProvider::toBase64String(QByteArray()), QString());
        // 16 bytes are five groups of three and one byte over, which gives 24 characters ending in
        // two padding signs.
        QCOMPARE(CryptoProvider::toBase64String("any carnal pleas"), QString("YW55IGNhcm5hbCBwbGVhcw=="));
        // The bits of FB FF split into the values 62, 63 and 60, that is "+", "/" and "8". This
        // shows that the standard alphabet is used and not the URL one.
        QCOMPARE(CryptoProvider::toBase64String(QByteArray("\xfb\xff", 2)), QString("+/8="));
    }
};

APP_TEST_CLASS(TestFoundationCipher)
APP_TEST_MAIN()
#include "tst_foundation_cipher.moc"
