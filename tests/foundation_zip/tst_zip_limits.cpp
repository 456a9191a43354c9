// Size limits of zip extraction: archives that would expand beyond the
// edition's limits are refused whole and leave nothing behind.
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/ziputils.h"
#include "samplebook/samplebook.h"
#include "testsupport/testsupport.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr qint64 kKiB = 1024;

// An archive of `sizes.size()` files "dir/fN.bin" of zero bytes, which
// compress to almost nothing.
bool makeZeros(const QString &path, const QList<qint64> &sizes)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (int i = 0; i < sizes.size(); ++i) {
        QuaZipFile out(&zip);
        QuaZipNewInfo info(QStringLiteral("dir/f%1.bin").arg(i));
        // The upper 16 bits of the external attributes hold the Unix mode, here a regular file
        // with permissions 0644.
        info.externalAttr = (0100000u | 0644u) << 16;
        if (!out.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, Z_BEST_COMPRESSION))
            return false;
        const QByteArray block(int(kKiB), '\0');
        for (qint64 left = sizes.at(i); left > 0; left -= block.size()) {
            // The last block may be short: 64 KiB + 1 is written as 64 full blocks and one single
            // byte, so entry sizes are exact to the byte.
            const QByteArray part = block.left(int(qMin<qint64>(left, block.size())));
            if (out.write(part) != part.size())
                return false;
        }
        // Closing the entry finishes its data, so the error code is read only afterwards; the same
        // holds for the archive, whose directory is written on close.
        out.close();
        if (out.getZipError() != UNZ_OK)
            return false;
    }
    zip.close();
    return zip.getZipError() == UNZ_OK;
}

QStringList everything(const QString &root)
{
    QStringList found;
    // Hidden and system entries are listed too, so a leftover of that kind can't go unnoticed.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(root).relativeFilePath(it.next());
    // QDirIterator promises no order; sorting makes the list comparable.
    found.sort();
    return found;
}

} // namespace

// The limits live in EditionConfig, which the test methods share, so init() sets small ones before
// each test function and data row and cleanup() restores an empty configuration. Tests that load
// their own values can therefore do so without affecting the next one.
class TestZipLimits : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // One limit is given as a number and the other as a string, as both forms must be read.
        EditionConfig::loadForTests(QJsonObject{{QStringLiteral("ZIP_MAX_ENTRY_BYTES"), 64 * kKiB},
                                                {QStringLiteral("ZIP_MAX_TOTAL_BYTES"), QStringLiteral("160000")}});
    }
    void cleanup() { EditionConfig::loadForTests(QJsonObject()); }

    void limitsFromEdition()
    {
        QCOMPARE(EditionConfig::zipMaxEntryBytes(), 64 * kKiB);
        QCOMPARE(EditionConfig::zipMaxTotalBytes(), qint64(160000));
        // A negative number and a non-numeric string are both ignored in favour of the built-in 1
        // GiB per entry and 4 GiB in total.
        EditionConfig::loadForTests(QJsonObject{{QStringLiteral("ZIP_MAX_ENTRY_BYTES"), -5},
                                                {QStringLiteral("ZIP_MAX_TOTAL_BYTES"), QStringLiteral("lots")}});
        QCOMPARE(EditionConfig::zipMaxEntryBytes(), qint64(1) << 30);
        QCOMPARE(EditionConfig::zipMaxTotalBytes(), qint64(4) << 30);
    }

    void extraction_data()
    {
        QTest::addColumn<QList<qint64>>("sizes");
        QTest::addColumn<bool>("accepted");
        // Two entries sit exactly on the entry limit, which is still allowed; the sum is 148 KiB =
        // 151552 bytes, below 160000.
        QTest::newRow("within the limits") << QList<qint64>{64 * kKiB, 64 * kKiB, 20 * kKiB} << true;
        // The sum is only 86017 bytes, so the entry limit alone, exceeded by one byte, must cause
        // the refusal.
        QTest::newRow("one entry too large") << QList<qint64>{10 * kKiB, 64 * kKiB + 1, 10 * kKiB} << false;
        // Each entry is below 64 KiB, but together they make 184320 bytes.
        QTest::newRow("too large in all") << QList<qint64>{60 * kKiB, 60 * kKiB, 60 * kKiB} << false;
        // 40 times 4 KiB is 163840 bytes, just over the total although no entry is near its own
        // limit.
        QTest::newRow("many small entries") << QVector<qint64>(40, 4 * kKiB).toList() << false;
    }

    // A refused archive writes nothing: not a file, not a folder, not the
    // destination itself; what was there before stays.
    void extraction()
    {
        QFETCH(QList<qint64>, sizes);
        QFETCH(bool, accepted);
        QTemporaryDir tmp;
        const QString archive = tmp.filePath(QStringLiteral("bomb.zip"));
        QVERIFY(makeZeros(archive, sizes));
        // The packed file is smaller than either limit, so a refusal can only come from the
        // unpacked sizes.
        QVERIFY(QFileInfo(archive).size() < 64 * kKiB);
        QStringList names;
        for (int i = 0; i < sizes.size(); ++i)
            names << QStringLiteral("dir/f%1.bin").arg(i);

        const QString fresh = tmp.filePath(QStringLiteral("out/new"));
        const QStringList extracted = AppZip::JlCompress::extractDir(archive, fresh);
        QCOMPARE(extracted.size(), accepted ? sizes.size() : 0);
        // Checking the parent "out" rather than "out/new" also catches a parent folder created
        // before the refusal.
        QCOMPARE(QFileInfo::exists(tmp.filePath(QStringLiteral("out"))), accepted);

        const QString kept = tmp.filePath(QStringLiteral("kept"));
        QVERIFY(QDir().mkpath(kept));
        QFile mine(kept + QStringLiteral("/mine.txt"));
        QVERIFY(mine.open(QIODevice::WriteOnly) && mine.write("mine") == 4);
        mine.close();
        const bool unzipped = FileManager::unzipFile(QStringLiteral("bomb.zip"), tmp.path(), kept, false, true);
        QCOMPARE(unzipped, accepted);
        if (!accepted)
            QCOMPARE(everything(kept), QStringList{QStringLiteral("mine.txt")});

        const QString some = tmp.filePath(QStringLiteral("some"));
        // All entries are requested by name, so the same sizes count and the outcome must match
        // that of extractDir.
        QCOMPARE(AppZip::JlCompress::extractFiles(archive, names, some).size(), accepted ? names.size() : 0);
        QCOMPARE(QFileInfo::exists(some), accepted);
    }

    void singleEntry()
    {
        QTemporaryDir tmp;
        const QString archive = tmp.filePath(QStringLiteral("one.zip"));
        QVERIFY(makeZeros(archive, {10 * kKiB, 64 * kKiB + 1}));
        const QString small = tmp.filePath(QStringLiteral("a/small.bin"));
        // The archive also holds an oversized entry, yet the small one is extracted: only the
        // requested entry decides here. Its missing folder "a" is created on the way.
        QCOMPARE(AppZip::JlCompress::extractFile(archive, QStringLiteral("dir/f0.bin"), small), small);
        QCOMPARE(QFileInfo(small).size(), 10 * kKiB);
        const QString large = tmp.filePath(QStringLiteral("b/large.bin"));
        QCOMPARE(AppZip::JlCompress::extractFile(archive, QStringLiteral("dir/f1.bin"), large), QString());
        QVERIFY(!QFileInfo::exists(tmp.filePath(QStringLiteral("b"))));
    }

    // The built-in limits leave every package of the largest sample book
    // far inside them.
    void largestSampleBookPasses()
    {
        // Replaces the small limits that init() has just set.
        EditionConfig::loadForTests(QJsonObject());
        QTemporaryDir tmp;
        SampleBook::IssueSpec spec;
        spec.code = QStringLiteral("LARGE_1");
        spec.large = true;
        QVERIFY(SampleBook::writePackages(spec, tmp.path()));
        const QStringList zips = QDir(tmp.path()).entryList({QStringLiteral("*.zip")}, QDir::Files);
        QVERIFY(!zips.isEmpty());
        qint64 total = 0;
        for (const QString &zip : zips) {
            QuaZip archive(tmp.filePath(zip));
            QVERIFY(archive.open(QuaZip::mdUnzip));
            qint64 size = 0;
            // Adds up the sizes declared in the archive's directory, without unpacking anything.
            for (const auto &info : archive.getFileInfoList64())
                size += qint64(info.uncompressedSize);
            archive.close();
            // The factor leaves tenfold headroom: under a 4 GiB total, a package must stay below
            // about 409 MiB.
            QVERIFY2(size * 10 < EditionConfig::zipMaxTotalBytes(), qPrintable(zip));
            total += size;
            // The packages are unpacked one after another into the same folder, so later ones meet
            // an existing destination. A package breaking the entry limit would fail here.
            QVERIFY2(FileManager::unzipFile(zip, tmp.path(), tmp.filePath(QStringLiteral("issue")), false, true),
                     qPrintable(zip));
        }
        qInfo("largest sample book: %lld bytes unpacked", total);
    }
};

APP_TEST_CLASS(TestZipLimits)
#include "tst_zip_limits.moc"
