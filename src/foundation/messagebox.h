#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QFileDialog;
class QMessageBox;
class QWidget;

// The program's dialogs: every question, information, choice, text-input and
// file dialog goes through these functions.
//
// Tests (and any other code that must not open a window) install an answerer
// with MessageBox::setAnswerer or MessageBox::Recorder: while one is
// installed no window is shown, the answerer receives a description of the
// dialog and its answer is returned to the caller as if the user had given it.
//
// All functions run on the GUI thread only.

// A modal information box with the text as title, the informative text as
// the full sentence and one "Close" button.
void showInformationBox(const QString &text, const QString &informativeText);

// A modal Yes/No question box; true exactly when the user picks the Yes
// button (labelled yesText). No, Escape and closing the window give false.
bool showQuestionBox(const QString &text, const QString &informativeText, const QString &yesText,
                     const QString &noText);

namespace MessageBox {

enum class Kind {
    Information,      // showInformationBox
    Question,         // showQuestionBox: buttons are {yesText, noText}
    Choice,           // showChoiceBox
    TextInput,        // getText
    OpenFile,         // getOpenFileName
    OpenFiles,        // getOpenFileNames
    SaveFile,         // getSaveFileName
    ExistingDirectory // getExistingDirectory
};

// The icon of a message box.
enum class Icon { Warning, Information, Question };

// What a dialog asks. For message boxes `text` is the title line and
// `informativeText` the sentence; for file and input dialogs `text` is the
// caption, `informativeText` the label (input) and `directory` the start
// path (file dialogs) or the proposed text (input).
struct Request {
    Kind kind = Kind::Information;
    QString text;
    QString informativeText;
    QStringList buttons; // button texts in their order
    QString directory;
    QString filter;
    Icon icon = Icon::Warning; // Question: the box's icon
    int defaultButton = -1;    // Question: the index of the default button, -1 for none
};

// The user's answer. `button` is the index into Request::buttons (-1: the
// box was closed without a button, e.g. with Escape). `text` is the chosen
// path or the typed text; `texts` the chosen paths of OpenFiles. An empty
// path, or `accepted` false for TextInput, means the dialog was cancelled.
struct Answer {
    int button = -1;
    QString text;
    QStringList texts;
    bool accepted = false;

    static Answer pick(int button);          // a button of a box
    static Answer yes() { return pick(0); }  // Question: the Yes button
    static Answer no() { return pick(1); }   // Question: the No button
    static Answer path(const QString &path); // a file dialog's choice
    static Answer paths(const QStringList &paths);
    static Answer typed(const QString &text);   // TextInput, accepted
    static Answer cancel() { return Answer(); } // closed / cancelled
};

using Answerer = std::function<Answer(const Request &)>;

// Installs an answerer (an empty function restores the real dialogs) and
// returns the one it replaces.
Answerer setAnswerer(Answerer answerer);
bool hasAnswerer();

// A Yes/No question as showQuestionBox, with the icon given and, when
// yesIsDefault, Yes as the default button (the one Return picks).
bool askQuestion(const QString &text, const QString &informativeText, const QString &yesText, const QString &noText,
                 Icon icon, bool yesIsDefault);

// A box with buttons of the caller's choice; returns the index of the button
// picked, or -1 when the box was closed otherwise. escapeButton (an index, or
// -1 for none) is the button that Escape and the window's close button pick.
int showChoiceBox(const QString &text, const QString &informativeText, const QStringList &buttons,
                  int escapeButton = -1);

// A one-line text input; *ok (when given) tells whether it was accepted.
QString getText(QWidget *parent, const QString &caption, const QString &label, const QString &proposed = QString(),
                bool *ok = nullptr);

// File dialogs; an empty result (list) means the user cancelled.
QString getOpenFileName(QWidget *parent, const QString &caption, const QString &directory = QString(),
                        const QString &filter = QString());
QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &directory = QString(),
                             const QString &filter = QString());
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &directory = QString(),
                        const QString &filter = QString());
QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &directory = QString());

// Installs itself as the answerer for its lifetime (restoring the previous
// one afterwards), records every request and answers them from a queue of
// answers; with the queue empty it answers Answer::cancel(), or what the
// fallback set with setDefault returns.
class Recorder
{
public:
    Recorder();
    ~Recorder();
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;

    void enqueue(const Answer &answer);
    void setDefault(Answerer fallback);

    const QList<Request> &requests() const { return m_requests; }
    int count() const { return m_requests.size(); }
    int count(Kind kind) const;
    Request last() const { return m_requests.isEmpty() ? Request() : m_requests.last(); }
    void clear() { m_requests.clear(); }

private:
    Answer answer(const Request &request);

    QList<Request> m_requests;
    QList<Answer> m_queue;
    Answerer m_default;
    Answerer m_previous;
};

// The real boxes, built but not run: for code that needs the window itself.
// The caller owns the box.
QMessageBox *createInformationBox(const QString &text, const QString &informativeText);
QMessageBox *createQuestionBox(const QString &text, const QString &informativeText, const QString &yesText,
                               const QString &noText);
QMessageBox *createQuestionBox(const QString &text, const QString &informativeText, const QString &yesText,
                               const QString &noText, Icon icon, bool yesIsDefault);
// True when a question box's result (exec() or QMessageBox::result()) is Yes.
bool isYes(int result);
// The file dialog of getOpenFileName (kind OpenFile), getOpenFileNames,
// getSaveFileName or getExistingDirectory, built but not run: Qt's own
// dialog, with its sizes and dates in the program's locale and its columns
// as wide as their headers once shown. The caller owns it.
QFileDialog *createFileDialog(QWidget *parent, Kind kind, const QString &caption, const QString &directory,
                              const QString &filter);

} // namespace MessageBox
