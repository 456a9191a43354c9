#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

int runDrawingTests(int argc, char **argv);
int runDrawBarTests(int argc, char **argv);
int runOverlayTests(int argc, char **argv);
int runVocalNoteTests(int argc, char **argv);

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    int status = 0;
    status |= runDrawingTests(argc, argv);
    status |= runDrawBarTests(argc, argv);
    status |= runOverlayTests(argc, argv);
    status |= runVocalNoteTests(argc, argv);
    return status;
}
