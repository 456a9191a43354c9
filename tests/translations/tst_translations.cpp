// The Italian translation: every text that src/ passes through tr() has its
// Italian in the kept translation file (lupdate run over the sources into a
// scratch copy finds nothing new or unfinished), each Italian keeps its
// source's arguments and markup, the compiled file beside the program
// translates, the start-up installs it with Qt's own Italian, and a question
// box reads Italian. The screens of the whole program in Italian are the
// end-to-end walk's (tests/endtoend).

#include "foundation/messagebox.h"
#include "shell/applicationpass.h"
#include "shell/archive/archiveitems.h"
#include "testsupport/italian.h"
#include "testsupport/pixelcheck.h"
#include "testsupport/testsupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

namespace {

struct Message {
    QString context;
    QString source;
    QString comment;
    QString translation;
    bool finished = false;

    QString name() const
    {
        return context + QStringLiteral(" | ") + source
            + (comment.isEmpty() ? QString() : QStringLiteral(" (") + comment + QLatin1Char(')'));
    }
};

// The messages of a .ts file, obsolete and vanished ones left out.
QList<Message> readTs(const QString &path, QString *error)
{
    QList<Message> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + path;
        return out;
    }
    QXmlStreamReader xml(&f);
    QString context;
    Message m;
    bool skip = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringRef tag = xml.name();
        if (tag == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (tag == QLatin1String("message")) {
            m = Message();
            m.context = context;
        } else if (tag == QLatin1String("source")) {
            m.source = xml.readElementText();
        } else if (tag == QLatin1String("comment")) {
            m.comment = xml.readElementText();
        } else if (tag == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QStringLiteral("type")).toString();
            skip = type == QLatin1String("obsolete") || type == QLatin1String("vanished");
            m.finished = type.isEmpty();
            m.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            if (!skip)
                out.append(m);
        }
    }
    if (xml.hasError())
        *error = path + QStringLiteral(": ") + xml.errorString();
    return out;
}

// What must survive translation: the arguments (%1 ...), the line breaks,
// the markup and the leading or trailing blanks the code joins texts with.
QStringList invariants(const QString &text)
{
    QStringList parts;
    static const QRegularExpression marks(QStringLiteral("%L?\\d+|%n|<[^>]+>|\\n"));
    auto it = marks.globalMatch(text);
    while (it.hasNext())
        parts << it.next().captured(0);
    parts.sort();
    parts << (text.startsWith(QLatin1Char(' ')) ? QStringLiteral("lead") : QString())
          << (text.endsWith(QLatin1Char(' ')) ? QStringLiteral("trail") : QString());
    return parts;
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    // lupdate over src/ into a scratch copy of the kept file: a text of the
    // sources that is missing from it, or has no Italian there, is named.
    void everyTextHasItalian()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString scratch = dir.filePath(QStringLiteral("scan_it.ts"));
        QVERIFY(QFile::copy(QStringLiteral(APP_TRANSLATION_SOURCE), scratch));
        QProcess lupdate;
        lupdate.setWorkingDirectory(QStringLiteral(APP_TRANSLATED_TREE));
        QStringList args = QStringLiteral(APP_LUPDATE_ARGS).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        args << QStringLiteral("src") << QStringLiteral("-ts") << scratch;
        lupdate.start(QStringLiteral(APP_LUPDATE), args);
        QVERIFY2(lupdate.waitForFinished(120000), qPrintable(lupdate.errorString()));
        QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0,
                 lupdate.readAllStandardError().constData());
        QString error;
        const QList<Message> messages = readTs(scratch, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(messages.size() > 150, qPrintable(QString::number(messages.size())));
        QStringList missing;
        for (const Message &m : messages)
            if (!m.finished || m.translation.isEmpty())
                missing << m.name();
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("%1 texts of src/ without Italian in resources/translations/calvise_it.ts "
                                           "(cmake --build build --target translations_update adds them):\n  %2")
                                .arg(missing.size())
                                .arg(missing.join(QStringLiteral("\n  ")))));
    }

    void italianKeepsArgumentsAndMarkup()
    {
        QString error;
        const QList<Message> messages = readTs(QStringLiteral(APP_TRANSLATION_SOURCE), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList wrong;
        for (const Message &m : messages)
            if (m.finished && invariants(m.source) != invariants(m.translation))
                wrong << m.name() + QStringLiteral(" -> ") + m.translation;
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // The compiled file beside the program, as the start-up loads it, with
    // Qt's own Italian for the standard buttons and menus.
    void startUpInstallsItalian()
    {
        const QList<QTranslator *> installed =
            ApplicationShell::installTranslations(qEnvironmentVariable("APP_BINARY_DIR") + QStringLiteral("/bin"));
        QCOMPARE(installed.size(), 2);
        QCOMPARE(QCoreApplication::translate("LoginPopup", "Login"), QStringLiteral("Accedi"));
        QCOMPARE(QCoreApplication::translate("BookmarkPopup", "Save Boookmark"), QStringLiteral("Salva segnalibro"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Sì"));
        QLineEdit field;
        std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList actions;
        for (QAction *a : menu->actions())
            actions << a->text().section(QLatin1Char('\t'), 0, 0); // without the shortcut
        QVERIFY2(actions.contains(QStringLiteral("Ann&ulla")), qPrintable(actions.join(' ')));
        for (QTranslator *t : installed) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
        QCOMPARE(QCoreApplication::translate("LoginPopup", "Login"), QStringLiteral("Login"));
    }

    // A question as the dashboard asks it, with the Italian installed; its
    // picture is the documentation's question.png.
    void questionBoxReadsItalian()
    {
        TestSupport::Italian italian;
        QVERIFY(italian.loaded());
        std::unique_ptr<QMessageBox> box(MessageBox::createQuestionBox(
            QCoreApplication::translate("DashboardController", "Confirm logout"),
            QCoreApplication::translate("DashboardController", "Are you sure you want to switch to another user?"),
            QCoreApplication::translate("DashboardController", "Yes"),
            QCoreApplication::translate("DashboardController", "No")));
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QCOMPARE(box->text(), QStringLiteral("Conferma logout"));
        QCOMPARE(box->informativeText(), QStringLiteral("Sei sicuro di voler cambiare utente?"));
        QStringList buttons;
        for (QAbstractButton *b : box->buttons())
            buttons << b->text();
        buttons.sort();
        QCOMPARE(buttons, (QStringList{QStringLiteral("No"), QStringLiteral("Sì")}));
        const QImage shot = TestSupport::takeShot(box.get(), QStringLiteral("question.png"));
        QVERIFY(TestSupport::inkPixels(shot) > 50);
    }

    // The archive's dates read the Italian way whatever the machine's locale.
    void archiveDateIsItalian()
    {
        const QDateTime when(QDate(2026, 12, 27), QTime(0, 33, 59));
        const QString text = ArchiveItems::shortDate(when.toSecsSinceEpoch());
        QVERIFY2(text.startsWith(QStringLiteral("27/12/26")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("Dec")), qPrintable(text));
    }
};

APP_TEST_CLASS(TestTranslations)
#include "tst_translations.moc"
