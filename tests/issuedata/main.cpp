#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <time.h>

int runIssueManagerTests(int argc, char **argv);
int runUserContentsDbTests(int argc, char **argv);
int runCatalogManagerTests(int argc, char **argv);

int main(int argc, char **argv)
{
    // Local time is not UTC here: file times and the catalogue's UTC export
    // dates must be compared as instants.
    qputenv("TZ", "Europe/Rome");
    tzset();
    // One data folder for the whole program; the test classes differ by user.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    int status = 0;
    status |= runIssueManagerTests(argc, argv);
    status |= runUserContentsDbTests(argc, argv);
    status |= runCatalogManagerTests(argc, argv);
    return status;
}
