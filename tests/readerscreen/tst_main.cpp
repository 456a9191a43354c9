#include <QApplication>
#include <QTest>

#include "tst_readerscreen.h"

int main(int argc, char **argv)
{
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
    return status;
}
