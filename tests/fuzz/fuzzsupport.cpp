/*
 * Gives the fuzz targets one Qt application, one test configuration and one scratch folder per
 * process. start() does this on the first call and returns at once later; scratchFolder() calls it
 * itself, and writeInput() goes through scratchFolder(). Set-up and write errors end in fail(), as
 * broken properties do, so no caller has to check a result.
 */
#include "fuzzsupport.h"

#include "foundation/editionconfig.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace FuzzSupport {

namespace {

QTemporaryDir *s_scratch = nullptr;

// Drops messages below fatal. A fatal one is printed here because an installed handler replaces
// Qt's own output.
void quietHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "fatal: %s\n", qPrintable(message));
        std::abort();
    }
}

} // namespace

void start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("FUZZ_VERBOSE"))
        qInstallMessageHandler(quietHandler);
    // QGuiApplication keeps references to argc and argv, so they are static and outlive this call.
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    // Small limits: an archive that claims gigabytes is refused at once.
    EditionConfig::loadForTests(QJsonObject{{QStringLiteral("ZIP_MAX_ENTRY_BYTES"), 4 * 1024 * 1024},
                                            {QStringLiteral("ZIP_MAX_TOTAL_BYTES"), 16 * 1024 * 1024}});
    s_scratch = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/fuzz-XXXXXX"));
    if (!s_scratch->isValid())
        fail("start", QStringLiteral("no scratch folder"));
    // Removed at exit, also after a finding (the engine exits through exit()).
    std::atexit([] {
        delete s_scratch;
        s_scratch = nullptr;
    });
}

QString scratchFolder()
{
    start();
    return s_scratch->path() + QLatin1Char('/');
}

QString writeInput(const QString &name, const uint8_t *data, size_t size)
{
    // Folders in the name must already exist, since opening a file does not create them.
    const QString path = scratchFolder() + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        fail("writeInput", QStringLiteral("cannot write ") + path);
    return path;
}

void fail(const char *target, const QString &what)
{
    std::fprintf(stderr, "FUZZ FINDING (%s): %s\n", target, qPrintable(what));
    std::fflush(stderr);
    std::abort();
}

} // namespace FuzzSupport
