// samplebook: makes sample issues, packages and catalogues.
//
//   samplebook folder   --code C --out DIR [--seed N] [--pages N] [--textbook] [--large]
//   samplebook packages --code C --out DIR [same options]
//   samplebook pageextras --code C --page N --out FILE [same options]
//   samplebook catalog  --out FILE             (the demo catalogue)
//   samplebook demo     --out DIR              (catalogue, covers and packages of the demo books)
//   samplebook cover    --code C --out FILE [--width PX] [same options]
//   samplebook page     --out FILE [--width 595] [--height 842] [--color red] [--text T]
//
// Run with QT_QPA_PLATFORM=offscreen where there is no display.

#include "samplebook/samplebook.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

namespace {

// Writes data to path and tells whether all of it was taken. Empty data counts as a failure, since
// a generator such as pagePdf hands back an empty array when it cannot do its work. That test
// comes before open(), so a failed generation leaves a file already at path as it was instead of
// truncating it.
bool save(const QString &path, const QByteArray &data)
{
    QFile f(path);
    if (data.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) {
        QTextStream(stderr) << "samplebook: cannot write " << path << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // This has to run before the QGuiApplication is built, because its constructor picks the
    // platform plugin. A value the user has set for QT_QPA_PLATFORM is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A QGuiApplication and not a QCoreApplication: drawing text needs the font system, and
    // pagePdf returns nothing without it.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("samplebook"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Makes sample issues, packages and catalogues."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("folder, packages, pageextras, catalog, demo, cover or page"));
    const QCommandLineOption code(QStringLiteral("code"), QStringLiteral("Issue code."), QStringLiteral("code"),
                                  QStringLiteral("SAMPLE"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Output folder or file."),
                                 QStringLiteral("path"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed."), QStringLiteral("n"),
                                  QStringLiteral("1"));
    const QCommandLineOption pages(QStringLiteral("pages"), QStringLiteral("Page count."), QStringLiteral("n"),
                                   QStringLiteral("12"));
    const QCommandLineOption page(QStringLiteral("page"), QStringLiteral("Page position."), QStringLiteral("n"),
                                  QStringLiteral("1"));
    const QCommandLineOption textbook(QStringLiteral("textbook"), QStringLiteral("The Italian textbook."));
    const QCommandLineOption large(QStringLiteral("large"), QStringLiteral("500 pages, 2000 areas, 20000 terms."));
    // No default value here, because it depends on the command: a cover takes 300 pixels and a
    // page 595 points. The branches below ask isSet() to tell the cases apart.
    const QCommandLineOption width(QStringLiteral("width"), QStringLiteral("Width (points, or pixels for a cover)."),
                                   QStringLiteral("w"));
    const QCommandLineOption height(QStringLiteral("height"), QStringLiteral("Height in points."), QStringLiteral("h"),
                                    QStringLiteral("842"));
    const QCommandLineOption color(QStringLiteral("color"), QStringLiteral("Fill colour of a page."),
                                   QStringLiteral("colour"), QStringLiteral("red"));
    const QCommandLineOption text(QStringLiteral("text"), QStringLiteral("Text of a page."), QStringLiteral("text"));
    parser.addOptions({code, out, seed, pages, page, textbook, large, width, height, color, text});
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    // showHelp() ends the process with exit code 2, so args.first() below can count on exactly one
    // element.
    if (args.size() != 1 || !parser.isSet(out)) {
        parser.showHelp(2);
    }
    const QString cmd = args.first();
    const QString target = parser.value(out);

    // The spec is filled for every command, but catalog, demo and page do not read it. The number
    // conversions give 0 for text that is not a number.
    SampleBook::IssueSpec spec;
    spec.code = parser.value(code);
    spec.seed = parser.value(seed).toUInt();
    spec.pages = parser.value(pages).toInt();
    spec.textbook = parser.isSet(textbook);
    spec.large = parser.isSet(large);

    bool ok = false;
    // The target is a folder for folder, packages and demo, and a single file for the other
    // commands. The generators that return bytes go through save(); the others write by themselves
    // and return their own result.
    if (cmd == QLatin1String("folder"))
        ok = SampleBook::writeIssueFolder(spec, target);
    else if (cmd == QLatin1String("packages"))
        ok = SampleBook::writePackages(spec, target);
    else if (cmd == QLatin1String("pageextras"))
        ok = save(target, SampleBook::pageExtrasPackage(spec, parser.value(page).toInt()));
    else if (cmd == QLatin1String("catalog")) {
        // The catalogue lists the entries of the same demo books that the demo command works from,
        // so only --out matters here.
        QList<SampleBook::CatalogEntry> entries;
        for (const SampleBook::DemoBook &b : SampleBook::demoLibrary())
            entries << b.entry;
        ok = SampleBook::writeCatalog(entries, target);
    } else if (cmd == QLatin1String("demo"))
        ok = SampleBook::writeDemoLibrary(target);
    else if (cmd == QLatin1String("cover"))
        ok = save(target, SampleBook::coverJpeg(spec, parser.isSet(width) ? parser.value(width).toInt() : 300));
    else if (cmd == QLatin1String("page"))
        ok = save(target,
                  SampleBook::pagePdf(QSizeF(parser.isSet(width) ? parser.value(width).toDouble() : 595,
                                             parser.value(height).toDouble()),
                                      QColor(parser.value(color)), parser.value(text)));
    else
        parser.showHelp(2);
    // Exit codes: 0 for success, 1 for a command that failed, 2 for wrong usage. A failure in
    // save() prints two lines, the path from there and the command from here.
    if (!ok)
        QTextStream(stderr) << "samplebook: " << cmd << " failed\n";
    return ok ? 0 : 1;
}
