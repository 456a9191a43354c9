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

// The classes of a test program, in the order they registered (by
// APP_TEST_CLASS, below).
using Factory = std::function<QObject *()>;
std::vector<Factory> &registry();
struct Register {
    explicit Register(Factory f) { registry().push_back(std::move(f)); }
};

// Work for the start of the program, once the application exists and before
// the set-up and the classes, in the order it registered.
std::vector<std::function<void()>> &programStartWork();
struct AtProgramStart {
    explicit AtProgramStart(std::function<void()> work) { programStartWork().push_back(std::move(work)); }
};

// The one way a test program starts. Each test class registers itself in its
// own source file with APP_TEST_CLASS(Class); the program's main is
// APP_TEST_MAIN(), or APP_TEST_MAIN_WITH(setUp) where setUp() prepares what
// every class needs (a service, a user) and returns false when it cannot.
// The program gets a temporary home folder, also its current folder, so no
// path reaches the real one; the offscreen platform unless another is set;
// one QApplication; then every registered class in turn. Test function
// names (or a class name) on the command line run only in the classes that
// have them, options go to every class; "-functions" lists the functions of
// every class as "Class::function()". Returns 0 when all passed.
int runTestProgram(int argc, char **argv, const std::function<bool()> &setUp = {});

// Work for the end of the program (stopping a service, releasing the
// singletons the classes used): runs after the last class, the latest added
// first, while the application still exists. Typically added by setUp.
void atProgramEnd(std::function<void()> cleanup);

// Processes events until the condition holds, checking it every 20 ms for
// about `ms` (ms / 20 waits); returns whether it holds.
bool waitUntil(const std::function<bool()> &condition, int ms = 10000);

// The permission bits of a path itself (a link is not followed), -1 when it
// does not exist.
int modeOf(const QString &path);

// The files mapped into this process whose paths hold `folder` (a plugin
// folder such as "/imageformats/"), each once.
QStringList mappedFrom(const QByteArray &folder);

} // namespace TestSupport

#define APP_TEST_CLASS(Class)                                                                                          \
    static const TestSupport::Register s_registerTestClass_##Class([]() -> QObject * { return new Class; });
#define APP_TEST_MAIN()                                                                                                \
    int main(int argc, char **argv) { return TestSupport::runTestProgram(argc, argv); }
#define APP_TEST_MAIN_WITH(setUp)                                                                                      \
    int main(int argc, char **argv) { return TestSupport::runTestProgram(argc, argv, setUp); }
