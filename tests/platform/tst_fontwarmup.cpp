#include "platform/fontwarmup.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QtTest>

class TestFontWarmUp : public QObject
{
    Q_OBJECT
private slots:
    // The font configuration is read, then the system's fonts are listed
    // and the files added on the warm-up's threads; text laid out on the GUI
    // thread meanwhile waits inside Qt.
    void filesAddedOnAnotherThread()
    {
        const QString font = QStringLiteral(APP_FONTS_DIR "/EasyReading.ttf");
        QVERIFY(QFile::exists(font));
        // The configuration read first, once: the list waits for it.
        FontWarmUp::readConfiguration();
        FontWarmUp::readConfiguration();
        FontWarmUp::start({font, QStringLiteral("/nonexistent/missing.ttf")});
        FontWarmUp::start({font}); // started already: changes nothing
        QVERIFY(QFontMetrics(QFont(QStringLiteral("Sans Serif"), 12)).horizontalAdvance(QStringLiteral("Ciao")) > 0);

        QList<int> ids;
        QVERIFY(FontWarmUp::finish(&ids));
        QCOMPARE(ids.size(), 2);
        QVERIFY(ids.at(0) >= 0);
        QVERIFY(!QFontDatabase::applicationFontFamilies(ids.at(0)).isEmpty());
        QCOMPARE(ids.at(1), -1);
        // Waited for once: whoever asks next adds the files itself.
        QVERIFY(!FontWarmUp::finish(&ids));
    }
};

QTEST_MAIN(TestFontWarmUp)
#include "tst_fontwarmup.moc"
