#include "testsupport/testsupport.h"
#include "tst_readerscreen.h"

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    // Data files of the tests go below a home folder of their own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    return TestSupport::runEach<TestRows, TestNotePopup, TestBookmarkPopup, TestSceneButtons, TestNoteList,
                                TestNoteInplace, TestCapture, TestPanels, TestPlayers, TestGallery>(argc, argv);
}
