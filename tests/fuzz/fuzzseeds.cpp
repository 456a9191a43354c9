// Writes the generated seeds of the fuzz targets into <out>/<target>/:
// packages and page files of a small sample book, and a few hand-made
// archives that try to write outside the destination.
#include "samplebook/samplebook.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

namespace {

// Empty data counts as a failure, because zipOf() reports its errors that way. It is tested before
// open(), so a seed already on disk is not truncated then.
bool save(const QString &folder, const QString &name, const QByteArray &data)
{
    QDir().mkpath(folder);
    QFile f(folder + QLatin1Char('/') + name);
    if (data.isEmpty() || !f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size()) {
        QTextStream(stderr) << "fuzzseeds: cannot write " << f.fileName() << "\n";
        return false;
    }
    return true;
}

struct Entry {
    QString name;
    QByteArray data;
    quint32 unixMode; // type and permission bits, 0 for none
};

// Builds the archive in memory, entries in the order given. An empty result means that some step
// failed.
QByteArray zipOf(const QList<Entry> &entries)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        return QByteArray();
    for (const Entry &e : entries) {
        QuaZipNewInfo info(e.name);
        // The upper 16 bits of the external attributes carry the Unix mode: 0100644 is 0x81A4 and
        // becomes 0x81A40000. A mode of 0 leaves the field zero.
        info.externalAttr = e.unixMode << 16;
        QuaZipFile f(&zip);
        if (!f.open(QIODevice::WriteOnly, info))
            return QByteArray();
        f.write(e.data);
        f.close();
    }
    // Closing writes the central directory, so the bytes are a complete archive only from here on,
    // and the error is read afterwards.
    zip.close();
    return zip.getZipError() == UNZ_OK ? bytes : QByteArray();
}

} // namespace

int main(int argc, char **argv)
{
    // The platform plugin is chosen while QGuiApplication is constructed, so the variable must be
    // set before that. A value from the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: fuzzseeds <folder>\n";
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);

    SampleBook::IssueSpec spec;
    spec.code = QStringLiteral("FUZZ");
    spec.seed = 7;
    spec.pages = 2;
    spec.areas = 3;
    spec.terms = 10;
    bool ok = true;

    const QString zipDir = out + QStringLiteral("/zip");
    // save() stands left of && so that it runs even after an earlier failure; one bad seed does
    // not keep the others from being written.
    for (const char *name : {"issue.zip", "thumbs.zip", "searchdata.zip", "articles.zip"})
        ok = save(zipDir, QString::fromLatin1(name), SampleBook::package(spec, QString::fromLatin1(name))) && ok;
    const QList<int> extras = SampleBook::pageExtrasPositions(spec);
    if (!extras.isEmpty())
        ok = save(zipDir, QStringLiteral("pageextras.zip"), SampleBook::pageExtrasPackage(spec, extras.first())) && ok;
    const QByteArray text("text\n");
    const quint32 file = 0100644;
    // The third name enters "ok" and climbs twice, so it resolves to "../up2.txt", one level above
    // the destination, although it does not begin with "..".
    ok = save(zipDir, QStringLiteral("climbing.zip"),
              zipOf({{QStringLiteral("ok/a.txt"), text, file},
                     {QStringLiteral("../up.txt"), text, file},
                     {QStringLiteral("ok/../../up2.txt"), text, file}}))
        && ok;
    ok = save(zipDir, QStringLiteral("absolute.zip"), zipOf({{QStringLiteral("/tmp/fuzz-absolute.txt"), text, file}}))
        && ok;
    // Mode 0120777 marks a symbolic link, whose data is its target, here "..". The link has to
    // come first: the second entry then leads through it to the parent folder if an extractor
    // follows it.
    ok = save(zipDir, QStringLiteral("link.zip"),
              zipOf({{QStringLiteral("link"), QByteArray(".."), 0120777}, {QStringLiteral("link/x.txt"), text, file}}))
        && ok;
    // A folder and a file that group and others may write, and a file without any mode.
    ok = save(zipDir, QStringLiteral("modes.zip"),
              zipOf({{QStringLiteral("dir/"), QByteArray(), 040777},
                     {QStringLiteral("dir/all.sh"), text, 0100777},
                     {QStringLiteral("plain.txt"), text, 0}}))
        && ok;

    const QString pdfDir = out + QStringLiteral("/pagerender");
    ok = save(pdfDir, QStringLiteral("page1.pdf"), SampleBook::pageFile(spec, 1)) && ok;
    ok =
        save(pdfDir, QStringLiteral("fill.pdf"), SampleBook::pagePdf(QSizeF(200, 300), Qt::red, QStringLiteral("Fuzz")))
        && ok;

    return ok ? 0 : 1;
}
