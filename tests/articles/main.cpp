#include <QApplication>
#include <QTemporaryDir>

int runArticleBarsTests(int argc, char **argv);
int runArticleViewTests(int argc, char **argv);

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    int status = 0;
    status |= runArticleBarsTests(argc, argv);
    status |= runArticleViewTests(argc, argv);
    return status;
}
