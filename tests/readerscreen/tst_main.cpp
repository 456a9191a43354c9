#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include "tst_readerscreen.h"

int main(int argc, char **argv)
{
    // Data files of the tests go below a home folder of their own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    int status = 0;
    {
        TestRows t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestNotePopup t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestBookmarkPopup t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestSceneButtons t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestNoteList t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestNoteInplace t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestCapture t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestPanels t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestPlayers t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestGallery t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}
