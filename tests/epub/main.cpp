#include "fixture.h"

#include <QApplication>
#include <QMetaMethod>
#include <QtTest>

#include <memory>
#include <vector>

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

// Runs every test class of the EPUB area; a failure in any fails the
// program. Test function names given on the command line run only in the
// classes that have them; options go to every class.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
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
    using Factory = QObject *(*)();
    const Factory factories[] = {newModelTest, newDownloadTest, newWidgetsTest, newViewTest, newTabContentsTest};
    int status = 0;
    for (Factory factory : factories) {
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
