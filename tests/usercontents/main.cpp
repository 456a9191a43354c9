#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

int runArchiveTests(int argc, char **argv);
int runArchiveViewTests(int argc, char **argv);
int runContentsManagerTests(int argc, char **argv);
int runRecordTests(int argc, char **argv);
int runSyncTests(int argc, char **argv);

int main(int argc, char **argv)
{
    // One data folder for the whole program; the test classes differ by user.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    int status = 0;
    status |= runArchiveTests(argc, argv);
    status |= runArchiveViewTests(argc, argv);
    status |= runContentsManagerTests(argc, argv);
    status |= runRecordTests(argc, argv);
    status |= runSyncTests(argc, argv);
    return status;
}
