#pragma once

#include <QString>
#include <QWidget>

#include <memory>

#include "platform/mediaplayer.h"

class LoggingWebPage;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class SafeWebView;
#include "usercontents/synchronizable.h"

// The panel that shows one archive item in full: a title bar with "< Back",
// the item's label and date, its content (note text, links, a player for a
// vocal note, a capture's image or a read-only notebook preview) and the
// buttons "Delete" (and "Open" for a notebook). It changes nothing itself:
// deleting, opening and sharing are requests to its owner.
//
// The panel keeps its own copy of the item, so it stays sound when the
// archive is rebuilt while it is open.
class NoteWidget : public QWidget
{
    Q_OBJECT
public:
    NoteWidget(Synchronizable *item, bool fromNotebook, QWidget *parent = nullptr);
    ~NoteWidget() override;

    // For the dashboard and tests.
    QString titleText() const;
    QString notebookContents() const { return notebookHtml; }
    QString playCopyPath() const { return playCopy; }
    SafeWebView *webView() const { return m_webView; }
    MediaPlayer *player() const { return m_player; }

signals:
    void deleteItem(const QString &syncID);
    void shareItem(Synchronizable *p_item);
    void openNotebook(const QString &syncID, const QString &title, const QString &htmlContents);
    void closePopup();

private slots:
    void openNotebookSlot();
    void deleteItemSlot();
    void shareItemSlot();
    void mediaPlayerStopSlot();
    void mediaPlayerPlaySlot();
    void setProgressBarValue(qlonglong value);
    void mediaPlayerStateChanged(MediaPlayer::State state);
    void durationChangedSlot(qlonglong d);
    void showWebViewContents();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chooseColours(int kind);
    void buildTitleBar();
    void buildInformationBar();
    void buildContent();
    void buildScreenCapture();
    void buildText(bool links);
    void buildPlayer();
    void buildNotebook();
    void buildButtons();
    void removePlayCopy();

    QString mainColor;
    QString buttonStyle;
    QString titleStyle;
    QString lightColor;
    QString type;
    QString label;
    QString notebookTitle;
    QString notebookHtml;
    QString syncId;
    qint64 timestamp = 0;
    QString audioFile;
    QString playCopy;
    QVBoxLayout *mainLayout = nullptr;
    QPushButton *stopButton = nullptr;
    QPushButton *playButton = nullptr;
    Synchronizable *item = nullptr;
    MediaPlayer *m_player = nullptr;
    SafeWebView *m_webView = nullptr;
    LoggingWebPage *webPage = nullptr;
    bool fromNotebook = false;
    QProgressBar *progressBar = nullptr;

    std::unique_ptr<Synchronizable> ownCopy;
    class QLabel *titleLabel = nullptr;
    QString itemText;       // note text of a note
    QString captureTitle;   // body of a screen capture
    QString associatedFile; // image, audio or notebook file
};
