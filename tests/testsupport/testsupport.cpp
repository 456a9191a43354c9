#include "testsupport/testsupport.h"

#include <QApplication>
#include <QDir>
#include <QMetaMethod>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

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
    if (s_previous)
        s_previous(type, context, message);
}
} // namespace

LogRecorder::LogRecorder()
{
    QMutexLocker lock(&s_logMutex);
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
    static std::vector<Factory> r;
    return r;
}

int runRegistered(QStringList arguments)
{
    QString only;
    if (arguments.size() > 1 && arguments.at(1).startsWith(QLatin1String("Test"))) {
        only = arguments.at(1);
        arguments.removeAt(1);
    }
    int failures = 0;
    for (const Factory &make : registry()) {
        std::unique_ptr<QObject> test(make());
        if (!only.isEmpty() && only != QLatin1String(test->metaObject()->className()))
            continue;
        failures += QTest::qExec(test.get(), arguments) != 0 ? 1 : 0;
    }
    return failures;
}

namespace {
// True when the test class has a test function of that name.
bool hasFunction(const QObject *test, const QString &name)
{
    const QMetaObject *meta = test->metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        if (QString::fromLatin1(meta->method(i).name()) == name.section(QLatin1Char(':'), 0, 0))
            return true;
    }
    return false;
}
} // namespace

int runClasses(int argc, char **argv, const std::vector<QObject *(*)()> &factories)
{
    const QStringList valueOptions = {"-o", "-maxwarnings", "-eventdelay", "-keydelay", "-mousedelay", "-seed"};
    QList<QByteArray> options;
    QStringList functions;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1Char('-'))) {
            options << argv[i];
            if (valueOptions.contains(arg) && i + 1 < argc)
                options << argv[++i];
        } else {
            functions << arg;
        }
    }
    int status = 0;
    for (auto factory : factories) {
        std::unique_ptr<QObject> test(factory());
        QList<QByteArray> args = {QByteArray(argv[0])};
        args += options;
        bool selected = functions.isEmpty();
        for (const QString &function : qAsConst(functions)) {
            if (hasFunction(test.get(), function)) {
                args << function.toLocal8Bit();
                selected = true;
            }
        }
        if (!selected)
            continue;
        std::vector<char *> pointers;
        for (QByteArray &arg : args)
            pointers.push_back(arg.data());
        status |= QTest::qExec(test.get(), int(pointers.size()), pointers.data());
    }
    return status;
}

namespace {
// Splits the command line into options (with their values) and test
// function names.
void splitArguments(int argc, char **argv, QList<QByteArray> *options, QStringList *functions)
{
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

int runFactories(int argc, char **argv, const std::vector<Factory> &factories)
{
    QList<QByteArray> options;
    QStringList functions;
    splitArguments(argc, argv, &options, &functions);
    int status = 0;
    for (const Factory &factory : factories) {
        std::unique_ptr<QObject> test(factory());
        QList<QByteArray> args = {QByteArray(argv[0])};
        args += options;
        bool selected = functions.isEmpty();
        for (const QString &function : qAsConst(functions)) {
            if (function == QLatin1String(test->metaObject()->className())) {
                selected = true;
            } else if (hasFunction(test.get(), function)) {
                args << function.toLocal8Bit();
                selected = true;
            }
        }
        if (!selected)
            continue;
        std::vector<char *> pointers;
        for (QByteArray &arg : args)
            pointers.push_back(arg.data());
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
    qputenv("HOME", home.path().toLocal8Bit());
    QDir::setCurrent(home.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (setUp && !setUp()) {
        qCritical("The test program could not be set up");
        return 1;
    }
    return runFactories(argc, argv, registry());
}

int runInTemporaryHome(int argc, char **argv, const std::vector<Runner> &runners)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    int status = 0;
    for (Runner run : runners)
        status |= run(argc, argv);
    return status;
}

} // namespace TestSupport
