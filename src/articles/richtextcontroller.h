#pragma once

#include "articles/markedhtml.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class InfoWidget;
class NoteListPopup;
class NotePopup;
class VocalNotePopup;
class RichtextMainWidget;
class RichtextToolBar;
class TransparentWidget;
class TTSMacTutorialPopup;
class TTSPopup;

// Controller of the article view: fills the article template with one
// article of the open issue, steps between articles, keeps the text zoom,
// reapplies zoom, letter case, font and the stored markers after every load,
// stores markers and notes of the article, starts the spoken reading and
// dims the main window under each of its popups.
class RichtextController : public QObject
{
    Q_OBJECT
public:
    explicit RichtextController(QObject *parent = nullptr);
    ~RichtextController() override;

    void init();
    void setMainWindow(QWidget *mainWindow);
    RichtextMainWidget *getMainWidget() const { return m_main_widget; }
    RichtextToolBar *getToolBar() const { return m_tool_bar; }
    void resetView();

    void loadArticleSlider();
    QString getArticleBody();

    void createPopupOverlay();
    void showPopupOverlay();
    void hidePopupOverlay();
    void resizePopupOverlay();

    // For checks.
    QString currentArticleId() const { return m_current_article_id; }
    int zoomValue() const { return m_zoom_value; }
    TransparentWidget *popupOverlay() const { return m_popup_overlay; }
    TTSPopup *ttsPopup() const { return m_tts_popup; }
    TTSMacTutorialPopup *ttsTutorialPopup() const { return m_tts_tutorial_popup; }
    InfoWidget *infoWidget() const { return m_info_widget; }
    NotePopup *textNotePopup() const { return m_text_note_popup; }
    NoteListPopup *noteListPopup() const { return m_note_list_popup; }
    VocalNotePopup *vocalNotePopup() const { return m_vocal_note_popup; }

    static uint currentTimestamp();

signals:
    void invalidArticle();
    void close();

public slots:
    void showArticle(QString articleId, QString fragment);
    void showArticle(QString articleId);
    void zoomUp();
    void zoomDown();
    void setSettings();
    void showPreviousArticle();
    void showNextArticle();
    void showRichtextInfoPopup(QString buttonType);
    void hideRichtextInfoPopup();
    void alignRichtextInfoPopup();

    // Markers and notes of the article shown.
    void saveMarkers(QString serialized);
    void showTextNoteListPopup(QString noteType);
    void addNewArticleTextNote(QString articleId, QString noteType);
    void addNewArticleVocalNote(QString articleId, QString noteType);
    void openArticleNoteFromList(QString noteId, QString noteType);
    void showTextNotePopup();
    void hideTextNotePopup();
    void hideTextNoteListPopup();
    void showVocalNotePopup();
    void hideVocalNotePopup();
    void saveNewNote(QString articleId, QString text, QString type);
    void updateTextArticleNote(int id, QString text);
    void deleteArticleNote(int id);
    void saveNewVocalNote(QVariantMap p_info, QString p_page_id);
    void deleteVocalNote(int p_id, bool p_inplace);

    // Spoken reading.
    void showTTSPopup(MarkedHTML marked);
    void hiddenTTSPopup(MarkedHTML marked);
    void loadTTSPopup(MarkedHTML marked);
    void hideTTSPopup();
    bool voiceExistInCurrentMacOSRelease(QString voiceName);
    void hideTTSMacTutorialPopup();

private:
    void createTTSPopup(const MarkedHTML &marked);
    void showTTSMacTutorialPopup();
    bool removeNote(int id);
    void createTextNotePopup();
    void createNoteListPopup();
    void openArticleTextNote(const QVariantMap &note);
    void openArticleVocalNote(const QVariantMap &note);
    void createVocalNotePopup();
    QString issueCode() const;

    QWidget *m_main_window = nullptr;
    TransparentWidget *m_popup_overlay = nullptr;
    // Guarded: the shell puts the widget into its window, which may go first.
    QPointer<RichtextMainWidget> m_main_widget;
    RichtextToolBar *m_tool_bar = nullptr;
    QString m_template_html;
    QString m_current_article_id;
    int m_zoom_value = 100;
    NotePopup *m_text_note_popup = nullptr;
    VocalNotePopup *m_vocal_note_popup = nullptr;
    NoteListPopup *m_note_list_popup = nullptr;
    TTSPopup *m_tts_popup = nullptr;
    InfoWidget *m_info_widget = nullptr;
    TTSMacTutorialPopup *m_tts_tutorial_popup = nullptr;
};
