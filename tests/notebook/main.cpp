#include <QApplication>
#include <QTemporaryDir>

int runBarTests(int argc, char **argv);
int runEditorTests(int argc, char **argv);

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    int status = 0;
    status |= runBarTests(argc, argv);
    status |= runEditorTests(argc, argv);
    return status;
}
