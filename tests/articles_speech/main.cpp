#include <QApplication>
#include <QTemporaryDir>

int runSpeechKitTests(int argc, char **argv);
int runSpeechSynthTests(int argc, char **argv);
int runVoiceTableTests(int argc, char **argv);
int runTTSPopupTests(int argc, char **argv);

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    int status = 0;
    status |= runSpeechKitTests(argc, argv);
    status |= runSpeechSynthTests(argc, argv);
    status |= runVoiceTableTests(argc, argv);
    status |= runTTSPopupTests(argc, argv);
    return status;
}
