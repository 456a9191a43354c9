/*
 * Runs the reader for one article at a time: showArticle() fills an HTML template with the
 * article's fields and body and hands it to the main widget, which asks for zoom, case, font and
 * markers through setSettings(). Markers, notes and spoken reading start from signals of the main
 * widget; markers and note lists work on the article in m_current_article_id. The popups share one
 * overlay that disables the tool bar while it is up. The note popups and the information panel are
 * built on first use and need setMainWindow() to have been called before.
 */
#include "articles/richtextcontroller.h"

#include "accounts/infowidget.h"
#include "annotations/contentsave.h"
#include "annotations/vocalnotepopup.h"
#include "articles/richtextmainwidget.h"
#include "articles/richtexttoolbar.h"
#include "articles/speech/qtspeech.h"
#include "articles/speech/ttsmactutorialpopup.h"
#include "articles/speech/ttsmacutilities.h"
#include "articles/speech/ttspopup.h"
#include "foundation/filemanager.h"
#include "foundation/pathguard.h"
#include "foundation/syncrestype.h"
#include "foundation/transparentwidget.h"
#include "issuedata/catalogmanager.h"
#include "issuedata/issuemanager.h"
#include "readerscreen/notelistpopup.h"
#include "readerscreen/notepopup.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/usercontents.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QTimer>
#include <QUrl>

namespace {

// Whole text of a file as UTF-8, up to the first NUL byte; empty when it
// cannot be read.
QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray data = file.readAll();
    file.close();
    const int nul = data.indexOf('\0');
    if (nul >= 0)
        data.truncate(nul);
    return QString::fromUtf8(data);
}

} // namespace

// Connects the main widget's requests to this controller, and the tool bar's case and font choices
// straight to the main widget. Zoom clicks pass through the controller instead, because it holds
// the value and its limits. Neither widget is given a parent here, so the destructor has to deal
// with both.
RichtextController::RichtextController(QObject *parent)
    : QObject(parent)
{
    m_main_widget = new RichtextMainWidget();
    connect(m_main_widget, &RichtextMainWidget::needSettings, this, &RichtextController::setSettings);
    // showArticle() is overloaded, so the one-argument form has to be picked by its type; it
    // passes on an empty fragment.
    connect(m_main_widget, &RichtextMainWidget::articleSelected, this,
            QOverload<QString>::of(&RichtextController::showArticle));
    connect(m_main_widget, &RichtextMainWidget::previousArticleClicked, this, &RichtextController::showPreviousArticle);
    connect(m_main_widget, &RichtextMainWidget::nextArticleClicked, this, &RichtextController::showNextArticle);
    connect(m_main_widget, &RichtextMainWidget::markersSelected, this, &RichtextController::saveMarkers);
    connect(m_main_widget, &RichtextMainWidget::ttsize, this, &RichtextController::showTTSPopup);
    connect(m_main_widget, &RichtextMainWidget::stealthTtsize, this, &RichtextController::hiddenTTSPopup);
    connect(m_main_widget, &RichtextMainWidget::richtextMainWidgetChangeSize, this,
            &RichtextController::alignRichtextInfoPopup);
    connect(m_main_widget, &RichtextMainWidget::showRichtextInfoPopup, this,
            &RichtextController::showRichtextInfoPopup);

    m_tool_bar = new RichtextToolBar();
    // The main window deletes the tool bar it holds; the destructor deletes one never installed.
    connect(m_tool_bar, &QObject::destroyed, this, [this]() { m_tool_bar = nullptr; });
    connect(m_tool_bar, &RichtextToolBar::backButtonClicked, this, &RichtextController::close);
    connect(m_tool_bar, &RichtextToolBar::lowercaseSet, m_main_widget, &RichtextMainWidget::setFontLowerCase);
    connect(m_tool_bar, &RichtextToolBar::uppercaseSet, m_main_widget, &RichtextMainWidget::setFontUpperCase);
    connect(m_tool_bar, &RichtextToolBar::normalcaseSet, m_main_widget, &RichtextMainWidget::setFontDefaultCase);
    connect(m_tool_bar, &RichtextToolBar::zoomDownClicked, this, &RichtextController::zoomDown);
    connect(m_tool_bar, &RichtextToolBar::zoomUpClicked, this, &RichtextController::zoomUp);
    connect(m_tool_bar, &RichtextToolBar::serifSet, m_main_widget, &RichtextMainWidget::setFontSerif);
    connect(m_tool_bar, &RichtextToolBar::sansSerifSet, m_main_widget, &RichtextMainWidget::setFontSansSerif);
    connect(m_tool_bar, &RichtextToolBar::easyReadingSet, m_main_widget, &RichtextMainWidget::setFontEasyReading);

    // Read once and kept as it is. showArticle() fills in a copy, so the placeholders are still
    // there for the next article.
    m_template_html = readText(QStringLiteral(":/richtext/template.html"));

    connect(m_main_widget, &RichtextMainWidget::insertNote, this, &RichtextController::showTextNoteListPopup);
}

RichtextController::~RichtextController()
{
    delete m_main_widget;
    // Once installed, the tool bar belongs to the main window.
    if (m_tool_bar && !m_tool_bar->parent())
        delete m_tool_bar;
}

QString RichtextController::issueCode() const { return IssueManager::getInstance()->getIssueCode(); }

// Seconds since 1970 in UTC, so the value does not depend on the machine's time zone. A 32-bit
// unsigned value holds such times until the year 2106.
uint RichtextController::currentTimestamp()
{
    return static_cast<uint>(QDateTime::currentDateTimeUtc().toSecsSinceEpoch());
}

void RichtextController::init()
{
    m_main_widget->init();
    m_tool_bar->setEasyReading();
    m_tool_bar->setZoomValue(100);
    m_tool_bar->setNormalcase();
    loadArticleSlider();
}

void RichtextController::setMainWindow(QWidget *mainWindow)
{
    m_main_window = mainWindow;
    // The overlay is laid over the main window, so this is the first moment it can be created.
    // Without a window it stays null, hence the check before connecting.
    createPopupOverlay();
    if (m_popup_overlay)
        connect(m_popup_overlay, &TransparentWidget::closePopup, this, &RichtextController::hideRichtextInfoPopup);
}

void RichtextController::resetView()
{
    m_tool_bar->setEasyReading();
    loadArticleSlider();
    // showArticle() skips the article that is already current; an empty id lets the same article
    // be loaded again after a reset.
    m_current_article_id.clear();
}

void RichtextController::loadArticleSlider()
{
    m_main_widget->clearArticleSlider();
    m_main_widget->fillArticleSlider(IssueManager::getInstance()->getAllArticles());
}

// Reads the body from the issue's article file on each call, without a cache. A file that cannot
// be read gives an empty string, and showArticle() then builds the page with its title, teaser and
// author but no body.
QString RichtextController::getArticleBody()
{
    return readText(FileManager::getArticleFilePath(issueCode(), m_current_article_id));
}

void RichtextController::showArticle(QString articleId) { showArticle(articleId, QString()); }

// Builds the page of one article, hands it to the main widget together with the fragment, and then
// sets the two arrows from the article's place in the issue. An id without article data ends in
// invalidArticle, and the page on screen is not replaced.
void RichtextController::showArticle(QString articleId, QString fragment)
{
    if (articleId == m_current_article_id)
        return;
    // Has to be set before the template is filled, because getArticleBody() takes the article from
    // this member and not from an argument.
    m_current_article_id = articleId;

    const QVariantMap article = IssueManager::getInstance()->getArticle(articleId);
    if (article.isEmpty()) {
        emit invalidArticle();
        return;
    }

    const QString code = issueCode();
    QString html = m_template_html;
    html.replace(QStringLiteral("%3$@"), CatalogManager::getInstance()->getIssueInfo(code).value("label").toString());
    html.replace(QStringLiteral("%4$@"), article.value(QStringLiteral("title")).toString());
    html.replace(QStringLiteral("%5$@"), article.value(QStringLiteral("teaser")).toString());
    html.replace(QStringLiteral("%6$@"), getArticleBody());
    html.replace(QStringLiteral("%7$@"), article.value(QStringLiteral("author")).toString());

    // The page reads the issue's articles folder, in its canonical form and
    // found inside the issue's folder; without it, no local file at all.
    const QString folder = PathGuard::canonicalFolderInside(
        FileManager::getIssueFolder(code), FileManager::getArticlesFolder(code), "RichtextController::showArticle()");
    const QString baseUrl = folder.isEmpty() ? QString() : QStringLiteral("file:///") + folder + QLatin1Char('/');
    m_main_widget->setHtml(html, baseUrl, fragment);

    const ListMapModel articles = IssueManager::getInstance()->getAllArticles();
    if (articles.isEmpty()) {
        m_main_widget->setLeftArrowEnabled(false);
        m_main_widget->setRightArrowEnabled(false);
    } else {
        // Only the two ends of the list matter. With articles a, b and c, opening a turns the left
        // arrow off and the right one on, and opening c does the reverse; an issue with a single
        // article turns both off.
        m_main_widget->setLeftArrowEnabled(articles.first().value(QStringLiteral("id")).toString()
                                           != m_current_article_id);
        m_main_widget->setRightArrowEnabled(articles.last().value(QStringLiteral("id")).toString()
                                            != m_current_article_id);
    }

    // The reload comes half a second after the page was handed over. With the main widget as
    // context object, the call is dropped if the widget is destroyed before the time is up.
    QTimer::singleShot(500, m_main_widget, &RichtextMainWidget::reloadWebview);
}

// Finds the open article in the issue's list by its id and opens the one before it. There is no
// wrap-around: on the first article, or when the open id is not in the list, nothing happens.
void RichtextController::showPreviousArticle()
{
    const ListMapModel articles = IssueManager::getInstance()->getAllArticles();
    for (int i = 0; i < articles.size(); ++i) {
        if (articles.at(i).value(QStringLiteral("id")).toString() == m_current_article_id) {
            if (i > 0)
                showArticle(articles.at(i - 1).value(QStringLiteral("id")).toString(), QString());
            return;
        }
    }
}

void RichtextController::showNextArticle()
{
    const ListMapModel articles = IssueManager::getInstance()->getAllArticles();
    for (int i = 0; i < articles.size(); ++i) {
        if (articles.at(i).value(QStringLiteral("id")).toString() == m_current_article_id) {
            // Of three articles the last has index 2, which is size() - 1, so it has no successor
            // and stays open.
            if (i < articles.size() - 1)
                showArticle(articles.at(i + 1).value(QStringLiteral("id")).toString(), QString());
            return;
        }
    }
}

void RichtextController::zoomUp()
{
    // The value moves in steps of 20 with 400 as its top: 380 passes the check and becomes 400,
    // and 400 is refused. The main widget and the tool bar both get the new value, so the page and
    // the displayed number stay equal.
    if (m_zoom_value > 399)
        return;
    m_zoom_value += 20;
    m_main_widget->setZoomValue(m_zoom_value);
    m_tool_bar->setZoomValue(m_zoom_value);
}

void RichtextController::zoomDown()
{
    // The lower end of the same scale: 60 passes and becomes 40, while 40 is refused, so a step
    // down cannot bring the value to zero.
    if (m_zoom_value < 41)
        return;
    m_zoom_value -= 20;
    m_main_widget->setZoomValue(m_zoom_value);
    m_tool_bar->setZoomValue(m_zoom_value);
}

// Answers the main widget's needSettings by giving it the settings that are kept outside it. The
// zoom comes from this controller, case and font from the state of the tool bar, and the markers
// from the stored data of the current article.
void RichtextController::setSettings()
{
    m_tool_bar->setZoomValue(m_zoom_value);
    m_main_widget->setZoomValue(m_zoom_value);

    // The tool bar's case state as a number: 2 is upper case, 1 the default case, 0 lower case.
    // Any other value leaves the page's case alone.
    switch (m_tool_bar->getCaseState()) {
    case 2:
        m_main_widget->setFontUpperCase();
        break;
    case 1:
        m_main_widget->setFontDefaultCase();
        break;
    case 0:
        m_main_widget->setFontLowerCase();
        break;
    default:
        break;
    }
    // The font index works the same way: 2 is easy reading, 1 serif, 0 sans serif. A change of the
    // tool bar's numbering has to be repeated in both switches.
    switch (m_tool_bar->getFontIndex()) {
    case 2:
        m_main_widget->setFontEasyReading();
        break;
    case 1:
        m_main_widget->setFontSerif();
        break;
    case 0:
        m_main_widget->setFontSansSerif();
        break;
    default:
        break;
    }
    m_tool_bar->emitCurrentSettings();
    m_main_widget->setMarkers(IssueManager::getInstance()->getMarkers(m_current_article_id));
}

// ---- Popup overlay ----------------------------------------------------------

void RichtextController::createPopupOverlay()
{
    // One overlay is made and then reused by the popups. While there is no main window none is
    // made, and the show, hide and resize functions below return without effect.
    if (m_popup_overlay || !m_main_window)
        return;
    m_popup_overlay = new TransparentWidget(QStringLiteral("background-color: rgba(65,64,66,87%)"), m_main_window);
    m_popup_overlay->hide();
}

void RichtextController::showPopupOverlay()
{
    if (!m_popup_overlay)
        return;
    m_popup_overlay->show();
    // raise() lifts the overlay above its sibling widgets, so a popup has to be raised after this
    // call to lie on top of it.
    m_popup_overlay->raise();
    // The tool bar stays disabled until hidePopupOverlay() runs, so each way of closing a popup
    // has to end there.
    m_tool_bar->setEnabled(false);
    resizePopupOverlay();
}

void RichtextController::hidePopupOverlay()
{
    if (!m_popup_overlay)
        return;
    m_popup_overlay->hide();
    m_tool_bar->setEnabled(true);
}

// Fits the overlay to the main window's present size. It runs at each showing, since the window
// may have been resized while the overlay was hidden.
void RichtextController::resizePopupOverlay()
{
    if (m_popup_overlay && m_main_window)
        m_popup_overlay->resize(m_main_window->width(), m_main_window->height());
}

// ---- Tool-information panel -------------------------------------------------

void RichtextController::showRichtextInfoPopup(QString buttonType)
{
    if (!m_main_window)
        return;
    m_main_widget->hideRightToolPopupBar();
    m_main_widget->hideArticleSlider();
    // The panel is created at the first request and kept, so its close signal is connected just
    // once.
    if (!m_info_widget) {
        m_info_widget = new InfoWidget(m_main_window);
        connect(m_info_widget, &InfoWidget::closeButtonClicked, this, &RichtextController::hideRichtextInfoPopup);
    }
    showPopupOverlay();
    m_info_widget->show();
    m_info_widget->raise();
    // The button type serves as the file name: a type "x" loads x.html from the resource folder.
    m_info_widget->showHtmlFile(QStringLiteral(":///toolsInfoHtml/toolsInfoHtml/") + buttonType
                                + QStringLiteral(".html"));
    // Has to follow show(), because alignRichtextInfoPopup() ignores a panel that is not visible.
    alignRichtextInfoPopup();
}

void RichtextController::hideRichtextInfoPopup()
{
    // The overlay's closePopup signal arrives here too, whichever popup is using the overlay. With
    // the information panel not visible the call ends here, so the overlay stays up for a note or
    // speech popup.
    if (!m_info_widget || !m_info_widget->isVisible())
        return;
    m_info_widget->hide();
    hidePopupOverlay();
}

void RichtextController::alignRichtextInfoPopup()
{
    if (!m_info_widget || !m_info_widget->isVisible() || !m_main_window)
        return;
    // Centres the panel: in a window 1000 wide, a panel 600 wide goes to 500 - 300 = 200. This
    // also runs whenever the main widget reports a new size, which keeps an open panel in the
    // middle.
    m_info_widget->move(m_main_window->width() / 2 - m_info_widget->width() / 2,
                        m_main_window->height() / 2 - m_info_widget->height() / 2);
}

// ---- Markers and notes ------------------------------------------------------

void RichtextController::saveMarkers(QString serialized)
{
    // The new row and its archive record replace the old pair in one step:
    // a failed write leaves the stored markers as they were.
    const UserContents::MarkersResult saved =
        UserContents::replaceArticleMarkers(issueCode(), m_current_article_id, serialized);
    // The outcome tells which of the two stores refused the write, and the log names it. The user
    // gets the failure message, and the page is not given new markers.
    if (!saved.written()) {
        qWarning().noquote() << "RichtextController::saveMarkers() Unable to save \"" + saved.syncId + "\""
                + (saved.outcome == UserContentWriter::ArchiveFailed ? " in ArchiveDb" : " in local db");
        ContentSave::showFailure();
        return;
    }
    // The page gets the markers as they are now stored, not the text it sent.
    m_main_widget->setMarkers(IssueManager::getInstance()->getMarkers(m_current_article_id));
}

// Opens the list of the current article's notes of one type, or goes straight to a new note when
// there are none. The type picks the query; an unknown type returns before any popup or overlay
// appears.
void RichtextController::showTextNoteListPopup(QString noteType)
{
    IssueManager *im = IssueManager::getInstance();
    ListMapModel notes;
    if (noteType == QLatin1String("text"))
        notes = im->getTextNotesByArticle(m_current_article_id);
    else if (noteType == QLatin1String("hyperlink"))
        notes = im->getHyperlinkNotesByArticle(m_current_article_id);
    else if (noteType == QLatin1String("vocal"))
        notes = im->getVocalNotesByArticle(m_current_article_id);
    else
        return;

    if (notes.isEmpty()) {
        if (noteType == QLatin1String("vocal"))
            addNewArticleVocalNote(m_current_article_id, noteType);
        else
            addNewArticleTextNote(m_current_article_id, noteType);
        return;
    }
    createNoteListPopup();
    // The popup is still null here when no main window has been set.
    if (!m_note_list_popup)
        return;
    m_note_list_popup->setNoteType(noteType);
    m_note_list_popup->setParentId(im->getArticle(m_current_article_id).value(QStringLiteral("id")).toString());
    m_note_list_popup->loadNotes(notes);
    m_main_widget->hideRightToolPopupBar();
    showPopupOverlay();
    m_note_list_popup->alignPopup();
    m_note_list_popup->raise();
}

// Also receives addNote from the list popup, which can be showing notes of any of the three types.
// That is why the vocal type is handled here as well, and not only in addNewArticleVocalNote().
void RichtextController::addNewArticleTextNote(QString articleId, QString noteType)
{
    if (noteType == QLatin1String("vocal")) {
        showVocalNotePopup();
        if (!m_vocal_note_popup)
            return;
        m_vocal_note_popup->showStartPage();
        m_vocal_note_popup->prepareForNewNote();
        m_vocal_note_popup->setPageId(articleId);
        return;
    }
    showTextNotePopup();
    if (!m_text_note_popup)
        return;
    m_text_note_popup->setNoteType(noteType);
    m_text_note_popup->setNewArticleNote(articleId);
}

void RichtextController::addNewArticleVocalNote(QString articleId, QString noteType)
{
    Q_UNUSED(noteType)
    showVocalNotePopup();
    if (!m_vocal_note_popup)
        return;
    m_vocal_note_popup->prepareForNewNote();
    // For an article note the page id carries the article's id; saveNewVocalNote() hands the page
    // id it receives to saveArticleVocalNote() in the same way.
    m_vocal_note_popup->setPageId(articleId);
    m_vocal_note_popup->showStartPage();
}

// The popup is chosen by the type in the stored note, not by the type that came with the signal.
// Whatever is not "vocal", a hyperlink note included, opens in the text popup.
void RichtextController::openArticleNoteFromList(QString noteId, QString noteType)
{
    Q_UNUSED(noteType)
    const QVariantMap note = IssueManager::getInstance()->getNoteById(noteId);
    if (note.value(QStringLiteral("type")).toString() == QLatin1String("vocal"))
        openArticleVocalNote(note);
    else
        openArticleTextNote(note);
}

void RichtextController::openArticleVocalNote(const QVariantMap &note)
{
    showVocalNotePopup();
    if (!m_vocal_note_popup)
        return;
    // The recording's length, file and id are filled in before the review page is brought up.
    m_vocal_note_popup->setDuration(note.value(QStringLiteral("recording_duration")).toInt());
    m_vocal_note_popup->setFileName(note.value(QStringLiteral("associated_file")).toString());
    // The id passes through toInt(), so a missing or non-numeric id becomes "0".
    m_vocal_note_popup->setNoteId(QString::number(note.value(QStringLiteral("id")).toInt()));
    m_vocal_note_popup->setInplace(note.value(QStringLiteral("inplace")).toBool());
    m_vocal_note_popup->showReviewPage();
    m_vocal_note_popup->prepareForExistingNote();
}

void RichtextController::createVocalNotePopup()
{
    // Built once and reused, so the connections below are made a single time and a save arrives
    // once for each signal.
    if (m_vocal_note_popup || !m_main_window)
        return;
    m_vocal_note_popup = new VocalNotePopup(m_main_window);
    m_vocal_note_popup->articleMode = true;
    m_vocal_note_popup->hide();
    connect(m_vocal_note_popup, &VocalNotePopup::closePopup, this, &RichtextController::hideVocalNotePopup);
    connect(m_vocal_note_popup, &VocalNotePopup::saveVocalNote, this, &RichtextController::saveNewVocalNote);
    connect(m_vocal_note_popup, &VocalNotePopup::deleteVocalNote, this, &RichtextController::deleteVocalNote);
}

// Common start for new and stored vocal notes: it brings up the popup, and the caller then fills
// it. Without a main window the popup stays null, so callers have to check the pointer before
// using it.
void RichtextController::showVocalNotePopup()
{
    createVocalNotePopup();
    if (!m_vocal_note_popup)
        return;
    // The request may have come from the note list, which is hidden so that it does not stay open
    // beside the note.
    if (m_note_list_popup)
        m_note_list_popup->hide();
    m_main_widget->hideRightToolPopupBar();
    showPopupOverlay();
    // Passed at each showing, because the popup is kept while the current issue can change.
    m_vocal_note_popup->setIssueCode(issueCode());
    m_vocal_note_popup->centerInParent();
    m_vocal_note_popup->show();
    m_vocal_note_popup->raise();
}

// Works without a popup as well: the overlay is taken down and the tool bar enabled in either
// case.
void RichtextController::hideVocalNotePopup()
{
    if (m_vocal_note_popup)
        m_vocal_note_popup->hide();
    hidePopupOverlay();
}

void RichtextController::openArticleTextNote(const QVariantMap &note)
{
    showTextNotePopup();
    if (!m_text_note_popup)
        return;
    m_text_note_popup->setNoteType(note.value(QStringLiteral("type")).toString());
    m_text_note_popup->setArticleNote(note.value(QStringLiteral("id")).toInt(),
                                      note.value(QStringLiteral("text")).toString());
}

void RichtextController::createTextNotePopup()
{
    if (m_text_note_popup || !m_main_window)
        return;
    m_text_note_popup = new NotePopup(m_main_window);
    m_text_note_popup->setInplaceEnabled(false);
    m_text_note_popup->hide();
    connect(m_text_note_popup, &NotePopup::closePopup, this, &RichtextController::hideTextNotePopup);
    connect(m_text_note_popup, &NotePopup::newArticleNote, this, &RichtextController::saveNewNote);
    connect(m_text_note_popup, &NotePopup::updateNote, this, &RichtextController::updateTextArticleNote);
    connect(m_text_note_popup, &NotePopup::deleteArticleNote, this, &RichtextController::deleteArticleNote);
}

// The list popup is kept between uses; showTextNoteListPopup() sets its type and notes anew each
// time. Choosing a note or adding one leads to a function that hides the list and shows the note
// popup on the same overlay.
void RichtextController::createNoteListPopup()
{
    if (m_note_list_popup || !m_main_window)
        return;
    m_note_list_popup = new NoteListPopup(m_main_window);
    m_note_list_popup->hide();
    connect(m_note_list_popup, &NoteListPopup::addNote, this, &RichtextController::addNewArticleTextNote);
    connect(m_note_list_popup, &NoteListPopup::closePopup, this, &RichtextController::hideTextNoteListPopup);
    connect(m_note_list_popup, &NoteListPopup::noteClicked, this, &RichtextController::openArticleNoteFromList);
}

// Brings the popup up and leaves its content to the caller: openArticleTextNote() puts in a stored
// note, addNewArticleTextNote() only the article's id for a new one.
void RichtextController::showTextNotePopup()
{
    createTextNotePopup();
    if (!m_text_note_popup)
        return;
    if (m_note_list_popup)
        m_note_list_popup->hide();
    m_main_widget->hideRightToolPopupBar();
    showPopupOverlay();
    m_text_note_popup->alignPopup();
    m_text_note_popup->show();
    m_text_note_popup->raise();
}

void RichtextController::hideTextNotePopup()
{
    if (m_text_note_popup)
        m_text_note_popup->hide();
    hidePopupOverlay();
}

void RichtextController::hideTextNoteListPopup()
{
    if (m_note_list_popup)
        m_note_list_popup->hide();
    hidePopupOverlay();
}

void RichtextController::saveNewNote(QString articleId, QString text, QString type)
{
    // The result goes to ContentSave::settle() with one log text for each store. Hiding the popup
    // and the overlay is passed along as a callback, so settle() controls whether and when they
    // close.
    const UserContentWriter::Result saved = UserContents::saveArticleNote(issueCode(), articleId, text, type);
    ContentSave::settle(
        saved, QStringLiteral("RichtextController::saveNewNote() Unable to save \"%1\" in local db").arg(saved.syncId),
        QStringLiteral("RichtextController::saveNewNote() Unable to save \"%1\"in ArchiveDb").arg(saved.syncId), {},
        [this] {
            if (m_text_note_popup)
                m_text_note_popup->hide();
            hidePopupOverlay();
        });
}

void RichtextController::updateTextArticleNote(int id, QString text)
{
    // Only the time of the archive record changes: its server id, address
    // and owner stay, so the next run updates the server's copy in place.
    const UserContentWriter::Result saved = UserContents::updateNoteText(QString::number(id), text);
    ContentSave::settle(
        saved, QStringLiteral("RichtextController::updateTextArticleNote() Unable to update local db contents"),
        QStringLiteral("RichtextController::updateTextArticleNote() Unable to update archive db contents"), {},
        [this] { hidePopupOverlay(); });
}

// Removes the note through UserContents and lets ContentSave::settle() deal with the outcome. The
// returned bool matters to deleteVocalNote(), which keeps the audio file unless the removal
// succeeded.
bool RichtextController::removeNote(int id)
{
    const UserContentWriter::Result removed = UserContents::removeNote(QString::number(id));
    return ContentSave::settle(
        removed, QStringLiteral("RichtextController::removeNote() Unable to remove the note from local db"),
        QStringLiteral("RichtextController::removeNote() Unable to remove the note in ArchiveDb"));
}

// Receives the text popup's delete signal. The result is dropped because, unlike with a vocal
// note, no file depends on it.
void RichtextController::deleteArticleNote(int id) { removeNote(id); }

void RichtextController::deleteVocalNote(int p_id, bool p_inplace)
{
    Q_UNUSED(p_inplace)
    IssueManager *im = IssueManager::getInstance();
    const QString noteId = QString::number(p_id);
    // The path has to be read first, since the record that names the file goes away with the note.
    // In the condition below removeNote() stands first for a reason too: a note without audio must
    // still be removed, and a test placed before it could skip the call.
    const QString audio = im->contents()->noteRecord(noteId).associatedFile;
    // The audio goes with the note, once the note is gone, and only from the
    // issue's own folder.
    if (removeNote(p_id) && !audio.isEmpty()
        && PathGuard::isInside(FileManager::getIssueFolder(im->getIssueCode()), audio))
        QFile::remove(audio);
}

void RichtextController::saveNewVocalNote(QVariantMap p_info, QString p_page_id)
{
    // A key missing from the map gives an empty file name or a duration of 0, not an error.
    const UserContentWriter::Result saved =
        UserContents::saveArticleVocalNote(issueCode(), p_page_id, p_info.value(QStringLiteral("filename")).toString(),
                                           p_info.value(QStringLiteral("duration")).toInt());
    ContentSave::settle(
        saved, QStringLiteral("RichtextController::saveNewVocalNote() Unable to insert note in local db"),
        QStringLiteral("RichtextController::saveNewVocalNote() Unable to insert note in archive db"), {}, [this] {
            if (m_vocal_note_popup)
                m_vocal_note_popup->hide();
            hidePopupOverlay();
        });
}

// ---- Spoken reading ---------------------------------------------------------

bool RichtextController::voiceExistInCurrentMacOSRelease(QString voiceName)
{
    // Engine names are compared after simplified(), which trims them and reduces inner runs of
    // white space to one space, so "Anna  Plus " is found as "Anna Plus". The wanted name is used
    // as given and must already have that form; upper and lower case count.
    QStringList names;
    try {
        for (const QtSpeech::VoiceName &voice : QtSpeech::voices())
            names.append(voice.name.simplified());
    } catch (const QtSpeech::Error &error) {
        // When the voices cannot be listed, the wanted voice counts as missing, and loadTTSPopup()
        // shows the tutorial instead.
        qWarning().noquote() << "RichtextController::voiceExistInCurrentMacOSRelease()" << error.msg;
        return false;
    }
    return names.contains(voiceName);
}

// Creates the speech popup only if the chosen voice is installed. Otherwise the tutorial popup
// comes up and no new speech popup is made, so callers have to test m_tts_popup afterwards.
void RichtextController::loadTTSPopup(MarkedHTML marked)
{
    const QString voiceName = TTSMacUtilities::getInstance()->getVoiceName();
    if (!voiceExistInCurrentMacOSRelease(voiceName)) {
        showTTSMacTutorialPopup();
#ifdef Q_OS_MACOS
        // The helper application is looked for beside the executable, whatever the working
        // directory is.
        QDesktopServices::openUrl(QUrl::fromLocalFile(QCoreApplication::applicationDirPath()
                                                      + QStringLiteral("/macos_tts_system_menu_launch.app")));
#endif
        return;
    }
    createTTSPopup(marked);
}

void RichtextController::createTTSPopup(const MarkedHTML &marked)
{
    // Each text gets a new popup, since the text is passed to the constructor. The old one is
    // deleted first, and deleting null is harmless on the first call.
    delete m_tts_popup;
    // The constructor can throw QtSpeech::Error. With the pointer cleared, a failure leaves null
    // and not the address of the deleted popup.
    m_tts_popup = nullptr;
    try {
        m_tts_popup = new TTSPopup(marked, m_main_window);
    } catch (const QtSpeech::Error &error) {
        qWarning().noquote() << "RichtextController::createTTSPopup()" << error.msg;
        m_tts_popup = nullptr;
        return;
    }
    m_tts_popup->hide();
}

void RichtextController::showTTSPopup(MarkedHTML marked)
{
    loadTTSPopup(marked);
    m_main_widget->hideRightToolPopupBar();
    showPopupOverlay();
    if (m_tts_popup) {
        m_tts_popup->prepareTextForTTS(false);
        // UniqueConnection keeps a popup that is already connected from calling hideTTSPopup()
        // twice for one close.
        connect(m_tts_popup, &TTSPopup::close, this, &RichtextController::hideTTSPopup, Qt::UniqueConnection);
        m_tts_popup->show();
        m_tts_popup->raise();
    }
}

// Prepares the reading without showing anything: the popup stays hidden, and the overlay is not
// requested here. The flag passed to prepareTextForTTS() is true here and false in showTTSPopup().
void RichtextController::hiddenTTSPopup(MarkedHTML marked)
{
    loadTTSPopup(marked);
    if (m_tts_popup)
        m_tts_popup->prepareTextForTTS(true);
}

void RichtextController::hideTTSPopup()
{
    if (m_tts_popup) {
        // The member is cleared before the popup is touched, so a further call during hide() finds
        // null and cannot schedule a second deletion. The disconnect stops later signals of the
        // dying popup from reaching this controller.
        TTSPopup *popup = m_tts_popup;
        m_tts_popup = nullptr;
        popup->hide();
        disconnect(popup, nullptr, this, nullptr);
        // The popup may be inside its own close signal.
        popup->deleteLater();
    }
    hidePopupOverlay();
}

void RichtextController::showTTSMacTutorialPopup()
{
    m_main_widget->hideRightToolPopupBar();
    showPopupOverlay();
    // Made anew for each showing, because hideTTSMacTutorialPopup() gives the old one up for
    // deletion.
    m_tts_tutorial_popup = new TTSMacTutorialPopup(m_main_window);
    connect(m_tts_tutorial_popup, &TTSMacTutorialPopup::closePopup, this, &RichtextController::hideTTSMacTutorialPopup);
    m_tts_tutorial_popup->show();
    m_tts_tutorial_popup->raise();
}

void RichtextController::hideTTSMacTutorialPopup()
{
    if (m_tts_tutorial_popup) {
        TTSMacTutorialPopup *popup = m_tts_tutorial_popup;
        m_tts_tutorial_popup = nullptr;
        popup->hide();
        // This runs from the popup's own closePopup signal, so deletion has to wait until control
        // is back in the event loop.
        popup->deleteLater();
    }
    hidePopupOverlay();
}
