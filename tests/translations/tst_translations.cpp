// The Italian translation: every text that src/ passes through tr() has its
// Italian in the kept translation file (lupdate run over the sources into a
// scratch copy finds nothing new or unfinished), each Italian keeps its
// source's arguments and markup, the compiled file beside the program
// translates, the start-up installs it with Qt's own Italian and makes the
// program speak Italian on a desktop that does not (the title of its
// windows, its dates, the web area's language, the file dialog), and a
// question box reads Italian. The screens of the whole program in Italian are the
// end-to-end walk's (tests/endtoend).

#include "foundation/editionconfig.h"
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
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTranslator>
#include <QTreeView>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

namespace {

// The program runs here as on a desktop that speaks English, whatever the
// machine's own language: set before the application reads it.
const bool s_englishDesktop = qputenv("LC_ALL", "C.UTF-8") && qunsetenv("LANGUAGE");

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

    // On a desktop that speaks English (see s_englishDesktop) the start-up
    // makes the program Italian: its default locale (dates, the language the
    // web area asks its pages in) and the title the window system gives
    // every window of the program, also a dialog without a title of its own
    // (else the executable's name).
    void startUpSpeaksItalian()
    {
        QVERIFY(s_englishDesktop);
        QVERIFY(QLocale::system().language() != QLocale::Italian);
        QLocale::setDefault(QLocale::system());
        const QList<QTranslator *> installed =
            ApplicationShell::installTranslations(qEnvironmentVariable("APP_BINARY_DIR") + QStringLiteral("/bin"));
        QCOMPARE(QLocale().name(), QStringLiteral("it_IT"));
        QCOMPARE(EditionConfig::getLanguageCode(), QStringLiteral("it"));
        QCOMPARE(QLocale().toString(QDate(2026, 12, 28), QLocale::ShortFormat), QStringLiteral("28/12/26"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("DURONA 17 - Zevuda"));
        for (QTranslator *t : installed) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }

    // The file dialog on that desktop: its dates and sizes in Italian, and
    // every column header whole, with every column in sight.
    void fileDialogSpeaksItalian()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDateTime when(QDate(2026, 12, 28), QTime(10, 30));
        QFile file(dir.filePath(QStringLiteral("verifica.pdf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(QByteArray(9420, 'x')), qint64(9420));
        QVERIFY(file.flush());
        QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
        file.close();

        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        TestSupport::Italian italian;
        std::unique_ptr<QFileDialog> dialog(MessageBox::createFileDialog(
            nullptr, MessageBox::Kind::OpenFile, QStringLiteral("Scegli il file"), dir.path(), QString()));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        auto *tree = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(tree);
        QAbstractItemModel *model = tree->model();
        auto cell = [&](int column) {
            for (int row = 0; row < model->rowCount(tree->rootIndex()); ++row) {
                const QModelIndex name = model->index(row, 0, tree->rootIndex());
                if (name.data().toString() == QLatin1String("verifica.pdf"))
                    return model->index(row, column, tree->rootIndex()).data().toString();
            }
            return QString();
        };
        QVERIFY(TestSupport::waitUntil([&]() { return !cell(3).isEmpty(); }));
        QCOMPARE(cell(3), QStringLiteral("28/12/26 10:30"));
        QCOMPARE(cell(1), QStringLiteral("9,20 KiB"));

        QHeaderView *header = tree->header();
        QStringList clipped;
        for (int i = 0; i < header->count(); ++i)
            if (!header->isSectionHidden(i) && header->sectionSize(i) < header->sectionSizeHint(i))
                clipped << model->headerData(i, Qt::Horizontal).toString();
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral(", "))));
        QVERIFY2(header->length() <= tree->viewport()->width(),
                 qPrintable(QStringLiteral("columns %1 px in a list %2 px wide")
                                .arg(header->length())
                                .arg(tree->viewport()->width())));
        QTest::qWait(200);
        QVERIFY(!tree->horizontalScrollBar()->isVisible());
        TestSupport::saveForLooking(dialog->grab().toImage(), QStringLiteral("file-dialog"));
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
