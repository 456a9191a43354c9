/*
 * Shows message, question, choice, text and file dialogs, or hands the same question to a
 * replaceable answerer that replies without any window. Each asking function first checks for an
 * answerer; if there is one, it packs its arguments into a Request and reads its result from the
 * Answer, otherwise it builds a Qt dialog and runs it modally. The answerer is one instance shared
 * by the whole program. Recorder installs itself there for its lifetime, logs the requests and
 * answers them from a queue. File dialogs also get a proxy model and an event filter that adjust
 * their columns.
 */
#include "foundation/messagebox.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLocale>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStyle>
#include <QTreeView>

#include <memory>

namespace {

// The static is built on first use, so the order in which other static objects start does not
// matter. The reference lets setAnswerer() assign to the one shared instance.
MessageBox::Answerer &answerer()
{
    static MessageBox::Answerer instance;
    return instance;
}

// A box is at least 400 pixels wide, whatever its text.
void widen(QMessageBox *box)
{
    auto *grid = qobject_cast<QGridLayout *>(box->layout());
    if (!grid)
        return;
    // The spacer takes a new last row and spans all columns, so its 400 pixels bound the width of
    // the whole grid and not of one column. The layout takes ownership of it.
    auto *spacer = new QSpacerItem(400, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    grid->addItem(spacer, grid->rowCount(), 0, 1, grid->columnCount());
}

// An answerer must be installed: callers test hasAnswerer() first, and nothing is checked here.
MessageBox::Answer ask(const MessageBox::Request &request)
{
    // Copy: the answerer may replace itself while it runs.
    MessageBox::Answerer current = answerer();
    return current(request);
}

} // namespace

namespace MessageBox {

// The button is an index into the request's list of buttons. A negative one means that nothing was
// picked and leaves the answer not accepted.
Answer Answer::pick(int button)
{
    Answer a;
    a.button = button;
    a.accepted = button >= 0;
    return a;
}

// Fills both the single text and the list, so the same answer serves a request for one file or for
// several. An empty path counts as a cancelled dialog.
Answer Answer::path(const QString &path)
{
    Answer a;
    a.text = path;
    a.texts = path.isEmpty() ? QStringList() : QStringList{path};
    a.accepted = !path.isEmpty();
    return a;
}

Answer Answer::paths(const QStringList &paths)
{
    Answer a;
    a.texts = paths;
    // value(0) gives an empty string for an empty list, where first() would not be allowed.
    a.text = paths.value(0);
    a.accepted = !paths.isEmpty();
    return a;
}

// Accepted even when the text is empty, so that getText() can tell an emptied field from a
// cancelled one.
Answer Answer::typed(const QString &text)
{
    Answer a;
    a.text = text;
    a.accepted = true;
    return a;
}

// Returns the answerer that was in place, so that the caller can put it back later, as Recorder
// does.
Answerer setAnswerer(Answerer a)
{
    Answerer previous = answerer();
    answerer() = std::move(a);
    return previous;
}

bool hasAnswerer() { return static_cast<bool>(answerer()); }

// The box has no parent and belongs to the caller, who must delete it.
QMessageBox *createInformationBox(const QString &text, const QString &informativeText)
{
    auto *box = new QMessageBox();
    box->setText(text);
    box->setInformativeText(informativeText);
    box->setIcon(QMessageBox::Information);
    box->setStandardButtons(QMessageBox::Ok);
    // button() finds the Ok button only after setStandardButtons() has created it, so the order of
    // these two calls matters.
    box->button(QMessageBox::Ok)->setText(QObject::tr("Close"));
    widen(box);
    return box;
}

QMessageBox *createQuestionBox(const QString &text, const QString &informativeText, const QString &yesText,
                               const QString &noText)
{
    return createQuestionBox(text, informativeText, yesText, noText, Icon::Warning, false);
}

QMessageBox *createQuestionBox(const QString &text, const QString &informativeText, const QString &yesText,
                               const QString &noText, Icon icon, bool yesIsDefault)
{
    auto *box = new QMessageBox();
    box->setText(text);
    box->setInformativeText(informativeText);
    box->setIcon(icon == Icon::Information    ? QMessageBox::Information
                     : icon == Icon::Question ? QMessageBox::Question
                                              : QMessageBox::Warning);
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box->button(QMessageBox::Yes)->setText(yesText);
    box->button(QMessageBox::No)->setText(noText);
    if (yesIsDefault)
        box->setDefaultButton(QMessageBox::Yes);
    widen(box);
    return box;
}

// True only for the button with yesText, which has index 0 in a request; any other index,
// including a negative one, counts as no.
bool askQuestion(const QString &text, const QString &informativeText, const QString &yesText, const QString &noText,
                 Icon icon, bool yesIsDefault)
{
    if (hasAnswerer()) {
        Request r;
        r.kind = Kind::Question;
        r.text = text;
        r.informativeText = informativeText;
        r.buttons = QStringList{yesText, noText};
        r.icon = icon;
        // The default button is given as an index too: 0 for yes, -1 when no default is asked for.
        r.defaultButton = yesIsDefault ? 0 : -1;
        return ask(r).button == 0;
    }
    std::unique_ptr<QMessageBox> box(createQuestionBox(text, informativeText, yesText, noText, icon, yesIsDefault));
    return isYes(box->exec());
}

bool isYes(int result) { return result == QMessageBox::Yes; }

// Returns the index of the chosen button in the given list, or -1 when none was chosen.
int showChoiceBox(const QString &text, const QString &informativeText, const QStringList &buttons, int escapeButton)
{
    if (hasAnswerer()) {
        Request r;
        r.kind = Kind::Choice;
        r.text = text;
        r.informativeText = informativeText;
        r.buttons = buttons;
        const int picked = ask(r).button;
        // An answer outside the list is turned into -1: with three buttons, 0 to 2 pass and 3
        // becomes -1. Callers can thus index their list with any result that is not negative.
        return (picked >= 0 && picked < buttons.size()) ? picked : -1;
    }

    std::unique_ptr<QMessageBox> box(new QMessageBox());
    box->setText(text);
    box->setInformativeText(informativeText);
    box->setIcon(QMessageBox::Question);
    QList<QAbstractButton *> made;
    // The buttons are collected in the caller's order. Their place on screen may differ by
    // platform, but the result is looked up in this list.
    for (const QString &label : buttons)
        made.append(box->addButton(label, QMessageBox::ActionRole));
    // An index outside the list, such as -1, sets no escape button and leaves the choice to Qt.
    if (escapeButton >= 0 && escapeButton < made.size())
        box->setEscapeButton(made.at(escapeButton));
    widen(box.get());
    box->exec();
    return made.indexOf(box->clickedButton());
}

// A cancelled input gives an empty string, just as an emptied field does; only the ok flag
// separates them. The flag pointer may be null.
QString getText(QWidget *parent, const QString &caption, const QString &label, const QString &proposed, bool *ok)
{
    if (hasAnswerer()) {
        Request r;
        r.kind = Kind::TextInput;
        r.text = caption;
        r.informativeText = label;
        // The proposed text travels in the directory field, so an answerer has to look for it
        // there.
        r.directory = proposed;
        const Answer a = ask(r);
        if (ok)
            *ok = a.accepted;
        return a.accepted ? a.text : QString();
    }
    return QInputDialog::getText(parent, caption, label, QLineEdit::Normal, proposed, ok);
}

namespace {

Request fileRequest(Kind kind, const QString &caption, const QString &directory, const QString &filter)
{
    Request r;
    r.kind = kind;
    r.text = caption;
    r.directory = directory;
    r.filter = filter;
    return r;
}

} // namespace

namespace {

// The columns of the file list that the file system model writes in the
// desktop's own locale (sizes and dates: "28 Dec 2026" on an English
// desktop), written in the program's locale instead.
class LocaleFileColumns : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Only the displayed text of the size and date columns is replaced. Other roles and columns,
    // the size of a folder, and a source that is no QFileSystemModel go through to the base class.
    QVariant data(const QModelIndex &index, int role) const override
    {
        enum { SizeColumn = 1, DateColumn = 3 };
        auto *files = qobject_cast<QFileSystemModel *>(sourceModel());
        if (role == Qt::DisplayRole && files && (index.column() == SizeColumn || index.column() == DateColumn)) {
            // The file system model understands only its own indexes, so the proxy's index must be
            // mapped before asking for a date or size.
            const QModelIndex source = mapToSource(index);
            if (index.column() == DateColumn)
                return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
            if (!files->isDir(source))
                return QLocale().formattedDataSize(files->size(source));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// Qt's file dialog sizes its columns for English samples ("128.88 GB"),
// narrower than the Italian headers ("Dimensione", "Data di modifica").
// When the dialog first shows (its layout in place), every column becomes
// as wide as its header needs and the dialog as wide as its columns, still
// centred; where the screen is too narrow for that, the names' column gives
// up what is missing, down to a width its header and short names still fit.
class FileColumnsFit : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<QFileDialog *>(watched);
        if (dialog && event->type() == QEvent::Show) {
            // The filter removes itself at the first show, so a later show does not resize columns
            // that the user has since changed.
            dialog->removeEventFilter(this);
            fit(dialog);
        }
        // False lets the dialog go on to handle the event itself.
        return false;
    }

private:
    static void fit(QFileDialog *dialog)
    {
        // The list is found by the object name it has inside Qt's own dialog. If no such view
        // exists, the dialog keeps its sizes.
        auto *tree = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        if (!tree)
            return;
        QHeaderView *header = tree->header();
        // Sections only grow here: the larger of the present width and the header's hint wins, and
        // hidden columns are skipped.
        for (int i = 0; i < header->count(); ++i)
            if (!header->isSectionHidden(i))
                header->resizeSection(i, qMax(header->sectionSize(i), header->sectionSizeHint(i)));
        // The room for columns is the view's width less both frame edges and a vertical scroll
        // bar, which is set aside even if it is not showing.
        const int room = tree->width() - 2 * tree->frameWidth()
            - tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree->verticalScrollBar());
        int missing = header->length() - room;
        if (missing <= 0)
            return;
        int wider = missing;
        // The widening is limited to what the screen has left. With 140 pixels missing, a screen
        // 1366 wide and a dialog 1280 wide, 86 are added. A dialog already wider than the screen
        // gives a negative rest, which is bounded to 0.
        if (const QScreen *screen = dialog->screen())
            wider = qBound(0, screen->availableGeometry().width() - dialog->frameGeometry().width(), missing);
        // Half goes to each side to keep the dialog centred. The right side takes the remainder,
        // so an odd 5 splits into 2 and 3 and no pixel is lost.
        if (wider > 0)
            dialog->setGeometry(dialog->geometry().adjusted(-wider / 2, 0, wider - wider / 2, 0));
        missing -= wider;
        if (missing > 0 && header->count() > 0) {
            // In the example above 54 pixels are still missing and come off the first column, but
            // never below its header's hint or twenty average characters, whichever is larger.
            const int least = qMax(header->sectionSizeHint(0), tree->fontMetrics().averageCharWidth() * 20);
            header->resizeSection(0, qMax(least, header->sectionSize(0) - missing));
        }
    }
};

} // namespace

QFileDialog *createFileDialog(QWidget *parent, Kind kind, const QString &caption, const QString &directory,
                              const QString &filter)
{
    auto *dialog = new QFileDialog(parent, caption, directory, filter);
    // Qt's own dialog, which speaks the program's Italian; one of the
    // desktop's would speak the desktop's language.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    switch (kind) {
    case Kind::OpenFiles:
        dialog->setFileMode(QFileDialog::ExistingFiles);
        break;
    case Kind::SaveFile:
        // AnyFile accepts a name that does not exist yet, which saving under a new name needs.
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        break;
    case Kind::ExistingDirectory:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        break;
    // OpenFile ends up here, as does any kind that is not a file dialog: one existing file is
    // asked for.
    default:
        dialog->setFileMode(QFileDialog::ExistingFile);
        break;
    }
    // The proxy and the filter are children of the dialog and are deleted with it. Both work on
    // the widgets of Qt's own dialog, so they depend on the native one being switched off above.
    dialog->setProxyModel(new LocaleFileColumns(dialog));
    dialog->installEventFilter(new FileColumnsFit(dialog));
    return dialog;
}

namespace {

// The paths chosen in a file dialog of that kind, none when it was cancelled.
QStringList runFileDialog(QWidget *parent, Kind kind, const QString &caption, const QString &directory,
                          const QString &filter)
{
    // The dialog is deleted on return even if it has a parent; otherwise each call would leave one
    // more hidden dialog with that parent.
    std::unique_ptr<QFileDialog> dialog(createFileDialog(parent, kind, caption, directory, filter));
    if (dialog->exec() != QDialog::Accepted)
        return QStringList();
    return dialog->selectedFiles();
}

} // namespace

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter)
{
    if (hasAnswerer())
        return ask(fileRequest(Kind::OpenFile, caption, directory, filter)).text;
    // A cancelled dialog gives an empty list, and value(0) turns that into an empty string.
    return runFileDialog(parent, Kind::OpenFile, caption, directory, filter).value(0);
}

QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &directory, const QString &filter)
{
    // Several files are read from texts, not from text, so an answerer has to fill the list;
    // Answer::path() and Answer::paths() both do.
    if (hasAnswerer())
        return ask(fileRequest(Kind::OpenFiles, caption, directory, filter)).texts;
    return runFileDialog(parent, Kind::OpenFiles, caption, directory, filter);
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter)
{
    if (hasAnswerer())
        return ask(fileRequest(Kind::SaveFile, caption, directory, filter)).text;
    return runFileDialog(parent, Kind::SaveFile, caption, directory, filter).value(0);
}

QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &directory)
{
    if (hasAnswerer())
        return ask(fileRequest(Kind::ExistingDirectory, caption, directory, QString())).text;
    return runFileDialog(parent, Kind::ExistingDirectory, caption, directory, QString()).value(0);
}

// ---- Recorder ---------------------------------------------------------------

Recorder::Recorder()
{
    // The stored function captures this object, so the recorder must stay at its address while it
    // is installed.
    m_previous = setAnswerer([this](const Request &r) { return answer(r); });
}

// Nested recorders have to end in reverse order, since each puts back the answerer it found when
// it was made.
Recorder::~Recorder() { setAnswerer(m_previous); }

void Recorder::enqueue(const Answer &a) { m_queue.append(a); }

void Recorder::setDefault(Answerer fallback) { m_default = std::move(fallback); }

int Recorder::count(Kind kind) const
{
    int n = 0;
    for (const Request &r : m_requests) {
        if (r.kind == kind)
            ++n;
    }
    return n;
}

// The request is logged first, so count() includes the one being answered. Queued answers are used
// up in order, one per request whatever its kind; once they run out the default function replies,
// and without one the answer is a cancel.
Answer Recorder::answer(const Request &request)
{
    m_requests.append(request);
    if (!m_queue.isEmpty())
        return m_queue.takeFirst();
    if (m_default)
        return m_default(request);
    return Answer::cancel();
}

} // namespace MessageBox

void showInformationBox(const QString &text, const QString &informativeText)
{
    if (MessageBox::hasAnswerer()) {
        MessageBox::Request r;
        r.kind = MessageBox::Kind::Information;
        r.text = text;
        r.informativeText = informativeText;
        r.buttons = QStringList{QObject::tr("Close")};
        // The answer is ignored, as an information box has nothing to choose; the call still lets
        // an answerer see the message.
        ask(r);
        return;
    }
    std::unique_ptr<QMessageBox> box(MessageBox::createInformationBox(text, informativeText));
    box->exec();
}

bool showQuestionBox(const QString &text, const QString &informativeText, const QString &yesText, const QString &noText)
{
    return MessageBox::askQuestion(text, informativeText, yesText, noText, MessageBox::Icon::Warning, false);
}
