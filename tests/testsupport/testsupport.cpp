/*
 * Runs the registered test classes one after another in a single process, inside a temporary home
 * folder. runTestProgram() prepares the environment, does the start work and the set-up, hands the
 * classes to runFactories() and then runs the booked cleanups, last one first. Messages logged
 * meanwhile can be captured by recorders that share one log behind a mutex. The rest are small
 * helpers for tests: file modes, mapped files and waiting on a condition.
 */
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMetaMethod>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

#include <sys/stat.h>

namespace TestSupport {

namespace {
QStringList s_log;
QMutex s_logMutex;
int s_recorders = 0;
QtMessageHandler s_previous = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&s_logMutex);
        if (s_recorders > 0)
            s_log << message;
    }
    // Called with the mutex released: it is not recursive, so a previous handler that logs
    // something itself would otherwise deadlock here.
    if (s_previous)
        s_previous(type, context, message);
}
} // namespace

LogRecorder::LogRecorder()
{
    QMutexLocker lock(&s_logMutex);
    // Recorders may nest. The first one clears the log and installs the handler, so an inner one
    // also sees what was logged before it; the last one to go puts the old handler back.
    if (s_recorders++ == 0) {
        s_log.clear();
        s_previous = qInstallMessageHandler(recordMessage);
    }
}

LogRecorder::~LogRecorder()
{
    QMutexLocker lock(&s_logMutex);
    if (--s_recorders == 0)
        qInstallMessageHandler(s_previous);
}

QStringList LogRecorder::messages() const
{
    QMutexLocker lock(&s_logMutex);
    return s_log;
}

bool LogRecorder::contains(const QString &text) const
{
    for (const QString &m : messages())
        if (m.contains(text))
            return true;
    return false;
}

std::vector<Factory> &registry()
{
    // Made on first use, so static objects of other source files can add to it before main() in
    // whatever order they are initialised.
    static std::vector<Factory> r;
    return r;
}

std::vector<std::function<void()>> &programStartWork()
{
    static std::vector<std::function<void()>> w;
    return w;
}

namespace {
// True when the test class has a test function of that name.
bool hasFunction(const QObject *test, const QString &name)
{
    const QMetaObject *meta = test->metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        // A name may carry a data row: "values:plain" is looked up as "values". Starting at
        // methodOffset() leaves out the methods inherited from QObject.
        if (QString::fromLatin1(meta->method(i).name()) == name.section(QLatin1Char(':'), 0, 0))
            return true;
    }
    return false;
}
} // namespace

namespace {
// Splits the command line into options (with their values) and test
// function names.
void splitArguments(int argc, char **argv, QList<QByteArray> *options, QStringList *functions)
{
    // Options followed by a separate value. Without this list, the file name in "-o out.txt" would
    // be taken for a test function.
    const QStringList valueOptions = {"-o", "-maxwarnings", "-eventdelay", "-keydelay", "-mousedelay", "-seed"};
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1Char('-'))) {
            *options << argv[i];
            if (valueOptions.contains(arg) && i + 1 < argc)
                *options << argv[++i];
        } else {
            *functions << arg;
        }
    }
}

std::vector<std::function<void()>> &programEndWork()
{
    static std::vector<std::function<void()>> work;
    return work;
}

// The test functions of a class, as QTest runs them.
QStringList testFunctions(const QObject *test)
{
    static const QStringList special = {"initTestCase", "cleanupTestCase", "init", "cleanup"};
    QStringList out;
    const QMetaObject *meta = test->metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        const QString name = QString::fromLatin1(m.name());
        if (m.methodType() == QMetaMethod::Slot && m.access() == QMetaMethod::Private && m.parameterCount() == 0
            && !special.contains(name) && !name.endsWith(QLatin1String("_data")))
            out << name;
    }
    return out;
}

int runFactories(int argc, char **argv, const std::vector<Factory> &factories)
{
    QList<QByteArray> options;
    QStringList functions;
    splitArguments(argc, argv, &options, &functions);
    // QTest would list the first class only and end the program: list every
    // class here, as "Class::function()".
    const bool listOnly = options.contains(QByteArray("-functions"));
    int status = 0;
    for (const Factory &factory : factories) {
        std::unique_ptr<QObject> test(factory());
        QList<QByteArray> args = {QByteArray(argv[0])};
        args += options;
        bool selected = functions.isEmpty();
        for (const QString &function : qAsConst(functions)) {
            // A class name selects the class but is not passed on, as QTest would look for a
            // function called that. "TestShareUrl" alone runs the whole class; "TestShareUrl
            // values" runs just values().
            if (function == QLatin1String(test->metaObject()->className())) {
                selected = true;
            } else if (hasFunction(test.get(), function)) {
                // Passed with its row, if it has one, so that QTest picks the row.
                args << function.toLocal8Bit();
                selected = true;
            }
        }
        // Without names QTest runs everything, so a class that matched nothing has to be skipped
        // here.
        if (!selected)
            continue;
        if (listOnly) {
            for (const QString &function : testFunctions(test.get()))
                std::printf("%s::%s()\n", test->metaObject()->className(), qPrintable(function));
            continue;
        }
        // The pointers lead into the buffers of args, which must stay alive and unchanged until
        // qExec() returns.
        std::vector<char *> pointers;
        for (QByteArray &arg : args)
            pointers.push_back(arg.data());
        // qExec() returns the number of failures. Joined by OR they tell failure from success but
        // are no total: 1 and 1 give 1.
        status |= QTest::qExec(test.get(), int(pointers.size()), pointers.data());
    }
    return status;
}
} // namespace

int runTestProgram(int argc, char **argv, const std::function<bool()> &setUp)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/apptest-XXXXXX"));
    if (!home.isValid())
        return 1;
    // Set before the application object and the start work, so that paths derived from the home
    // folder fall inside the temporary one. It is declared before the application and so is
    // removed after it.
    qputenv("HOME", home.path().toLocal8Bit());
    QDir::setCurrent(home.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const std::function<void()> &work : programStartWork())
        work();
    const bool ready = !setUp || setUp();
    const int status = ready ? runFactories(argc, argv, registry()) : 1;
    if (!ready)
        qCritical("The test program could not be set up");
    std::vector<std::function<void()>> &cleanups = programEndWork();
    // Runs after a failed set-up too, and while the application still exists. Each cleanup is
    // taken off the list before it is called, so it may book another one. Work booked by the
    // set-up runs before work booked at program start.
    while (!cleanups.empty()) {
        const std::function<void()> cleanup = std::move(cleanups.back());
        cleanups.pop_back();
        cleanup();
    }
    return status;
}

void atProgramEnd(std::function<void()> cleanup) { programEndWork().push_back(std::move(cleanup)); }

int modeOf(const QString &path)
{
    // lstat() gives the mode of a symbolic link itself, not of its target. The mask drops the file
    // type: 0100644 becomes 0644.
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

QStringList mappedFrom(const QByteArray &folder)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no memory map)")};
    QStringList found;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        if (line.contains(folder))
            found << QString::fromLatin1(line.mid(line.lastIndexOf(' ') + 1));
    }
    // A library is usually mapped in several segments, with a line for each.
    found.removeDuplicates();
    return found;
}

// Checks every 20 ms, and qWait() keeps events running in between. With ms = 50 it checks at 0, 20
// and 40, then once more after the last wait; with 0 it checks once. Time spent inside the
// condition is not counted.
bool waitUntil(const std::function<bool()> &condition, int ms)
{
    for (int waited = 0; waited < ms; waited += 20) {
        if (condition())
            return true;
        QTest::qWait(20);
    }
    return condition();
}

} // namespace TestSupport
