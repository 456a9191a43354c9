#pragma once

#include "epub/epubsettings.h"

#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWidget>

class EPub;
class EPubIndex;
class EPubLateralBar;
class EPubToolBar;
class LocalFileAccessManager;
class LoggingWebPage;
class QResizeEvent;
class SafeWebView;

// The screen of the EPUB reading mode: one reading page (its page twin) in a
// web view, laid out by the page's own script as horizontal screens of
// columns, with the tool bar above, a previous and a next bar at the edges
// and the table of contents over the right side.
class EPubView : public QWidget
{
    Q_OBJECT
public:
    explicit EPubView(QWidget *parent = nullptr);
    ~EPubView() override;

    using QWidget::show;
    void show(EPub *book);
    void resetToolBar();
    void updateIndexGeometry();
    void updateNavigationButtons();

    // Parts and records, for tests.
    EPubToolBar *toolBar() const { return m_tool_bar; }
    EPubIndex *indexPanel() const { return m_index; }
    EPubLateralBar *previousBar() const { return m_previous_bar; }
    EPubLateralBar *nextBar() const { return m_next_bar; }
    SafeWebView *webView() const { return m_web_view; }
    LocalFileAccessManager *fileAccess() const { return m_file_access; }
    int zoom() const { return m_zoom; }
    EPubFontType fontType() const { return m_font_type; }
    EPubFontCase fontCase() const { return m_font_case; }
    EPubFontMode fontMode() const { return m_font_mode; }
    // The names of the script functions called, oldest first (last 200).
    QStringList scriptLog() const { return m_script_log; }
    void clearScriptLog() { m_script_log.clear(); }

signals:
    void dashboardClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void toggleIndex_slot(bool p_toggle);
    void loadStarted_slot();
    void loadProgress_slot(int p_progress);
    void statusBarMessage_slot(QString p_txt);
    void urlChanged_slot(QUrl p_url);
    void pageLoaded_slot(bool p_loaded);
    void urlClicked_slot(const QUrl &p_url, bool p_from_index);
    void urlClicked_slot(const QUrl &p_url);
    void indexSelection_slot(QString p_url);
    void alertReceived_slot(QString p_string);
    void previousPage_slot();
    void nextPage_slot();
    void setLowercase_slot();
    void setUppercase_slot();
    void setNormalcase_slot();
    void zoomChanged_slot(int p_value);
    void fontTypeChanged_slot(int p_font);
    void setNightmode_slot();
    void setDaymode_slot();
    void setFontSize(int p_value);
    void setFontType(EPubFontType p_font_type);
    void setFontCase(EPubFontCase p_font_case);
    void setFontMode(EPubFontMode p_font_mode);

private:
    QVariant invokeJavascript(const QString &method, const QString &args = QString());
    QVariant evaluate(const QString &script, const QString &name);
    void loadPage(const QString &path);
    void setBackground(const QString &colour);

    EPubToolBar *m_tool_bar = nullptr;
    EPubIndex *m_index = nullptr;
    EPubLateralBar *m_previous_bar = nullptr;
    EPubLateralBar *m_next_bar = nullptr;
    SafeWebView *m_web_view = nullptr;
    LoggingWebPage *m_web_page = nullptr;
    LocalFileAccessManager *m_file_access = nullptr;
    EPub *m_book = nullptr;
    int m_zoom = 100;
    EPubFontType m_font_type = DefaultFont;
    EPubFontCase m_font_case = NormalCase;
    EPubFontMode m_font_mode = DayMode;
    bool m_go_to_end = false;
    bool m_restore_paragraph = false;
    QString m_paragraph_id;
    QStringList m_script_log;
};
