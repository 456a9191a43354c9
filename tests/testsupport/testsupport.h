#pragma once

#include <QObject>
#include <QStringList>
#include <QTest>

#include <functional>
#include <vector>

// Helpers shared by the test programs.
namespace TestSupport {

// Records the program's log lines (every message type) while at least one
// recorder lives; the messages still reach the previous handler.
class LogRecorder
{
public:
    LogRecorder();
    ~LogRecorder();
    LogRecorder(const LogRecorder &) = delete;
    LogRecorder &operator=(const LogRecorder &) = delete;
    QStringList messages() const;
    bool contains(const QString &text) const;
};

// Test classes of a program that runs several, one after the other.
using Factory = std::function<QObject *()>;
std::vector<Factory> &registry();
struct Register {
    explicit Register(Factory f) { registry().push_back(std::move(f)); }
};

// Runs every registered class with the program's arguments; a first
// argument naming a class ("TestLogin") runs that class only. Returns the
// number of classes that failed.
int runRegistered(QStringList arguments);

// Runs the given classes one after the other; test function names on the
// command line run only in the classes that have them, options go to every
// class. Returns 0 when all passed.
int runClasses(int argc, char **argv, const std::vector<QObject *(*)()> &factories);

// The main() of a program made of several test runners: gives the program
// a temporary home folder (so no path reaches the real one), builds the
// application and runs every runner; returns 0 when all passed.
using Runner = int (*)(int argc, char **argv);
int runInTemporaryHome(int argc, char **argv, const std::vector<Runner> &runners);

// Runs the test classes given as template arguments, one after the other,
// each default-constructed; returns 0 when all passed.
template <typename... Tests>
int runEach(int argc, char **argv)
{
    int status = 0;
    auto runOne = [&](auto &&test) { status |= QTest::qExec(&test, argc, argv); };
    (runOne(Tests()), ...);
    return status;
}

// The one way a test program starts. Each test class registers itself in its
// own source file with APP_TEST_CLASS(Class); the program's main is
// APP_TEST_MAIN(), or APP_TEST_MAIN_WITH(setUp) where setUp() prepares what
// every class needs (a service, a user) and returns false when it cannot.
// The program gets a temporary home folder, also its current folder, so no
// path reaches the real one; the offscreen platform unless another is set;
// one QApplication; then every registered class in turn. Test function
// names on the command line run only in the classes that have them, options
// go to every class. Returns 0 when all passed.
int runTestProgram(int argc, char **argv, const std::function<bool()> &setUp = {});

} // namespace TestSupport

#define APP_TEST_CLASS(Class)                                                                          \
    static const TestSupport::Register s_registerTestClass_##Class([]() -> QObject * { return new Class; });
#define APP_TEST_MAIN()                                                                                \
    int main(int argc, char **argv) { return TestSupport::runTestProgram(argc, argv); }
#define APP_TEST_MAIN_WITH(setUp)                                                                      \
    int main(int argc, char **argv) { return TestSupport::runTestProgram(argc, argv, setUp); }
