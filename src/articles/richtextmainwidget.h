#pragma once

#include "articles/markedhtml.h"
#include "foundation/listmapmodel.h"
#include "foundation/markercolor.h"

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWidget>

class QHBoxLayout;
class QScrollArea;
class SafeWebView;
class RichtextArticleSliderElement;
class RichtextLateralBar;
class RichtextMarkerToolbar;
class RichtextToolPopupBar;
class TransparentWidget;
class VitrinSearchWidget;

// The page of the article view: the article in a web view between two
// lateral bars, the article slider below it, the marker bar and the
// selection tool bar floating over it, and the content-search panel.
//
// The page is driven only through script calls on its main frame and their
// answers; the page never calls back.
class RichtextMainWidget : public QWidget
{
    Q_OBJECT
public:
    explicit RichtextMainWidget(QWidget *parent = nullptr);

    void fillArticleSlider(const ListMapModel &articles);
    void clearArticleSlider();
    void hideArticleSlider();

    // For the controller and for checks.
    SafeWebView *webView() const { return m_web_view; }
    RichtextLateralBar *leftBar() const { return m_left_bar; }
    RichtextLateralBar *rightBar() const { return m_right_bar; }
    RichtextMarkerToolbar *markerToolbar() const { return m_marker_toolbar; }
    RichtextToolPopupBar *toolPopupBar() const { return m_tool_popup_bar; }
    QScrollArea *sliderArea() const { return m_slider_area; }
    QList<RichtextArticleSliderElement *> sliderElements() const;
    VitrinSearchWidget *vitrinSearchWidget() const { return m_vitrin_search; }
    QString pendingFragment() const { return m_fragment; }

    // Runs a script on the page's main frame and gives its answer.
    QVariant runScript(const QString &script);

signals:
    void needSettings();
    void articleSelected(QString);
    void nextArticleClicked();
    void previousArticleClicked();
    void markersSelected(QString);
    void bookmarkToggled(bool);
    void noteButtonClicked();
    void insertNote(QString type);
    void ttsize(MarkedHTML);
    void stealthTtsize(MarkedHTML);
    void showRichtextInfoPopup(QString);
    void richtextMainWidgetChangeSize();
    void vitrinSearchClosed();

public slots:
    void init();
    void setHtml(const QString &html, const QString &baseUrl, const QString &fragment);
    void setHtml(const QString &html, const QString &baseUrl);
    void setFontUpperCase();
    void setFontLowerCase();
    void setFontDefaultCase();
    void setFontSerif();
    void setFontSansSerif();
    void setFontEasyReading();
    void setZoomValue(int value);
    void toggleArticleSlider(bool show);
    void hideRightToolPopupBar();
    void setLeftArrowEnabled(bool enabled);
    void setRightArrowEnabled(bool enabled);
    QString getMarkers();
    void setMarkers(const QString &serialized);
    void reloadWebview();
    void showVitrinSearch(bool p_show);
    void hideVitrinSearch();

private slots:
    void loadFinished();
    void selectionChanged();
    void showMarkerPanel();
    void hideMarkerPanel();
    void highlightCurrentSelection(MarkerColor color);
    void deleteSelection();
    void showRightToolPopupBar();
    void processTtsText();
    void processSelectedTtsText();
    void showVitrinSearchResult(QByteArray p_data);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    static QString call(const QString &function, const QString &argument);
    bool selectionTouchesMarker();
    void placeToolPopupBar();
    void centreVitrinSearch();

    RichtextLateralBar *m_left_bar = nullptr;
    RichtextLateralBar *m_right_bar = nullptr;
    RichtextMarkerToolbar *m_marker_toolbar = nullptr;
    RichtextToolPopupBar *m_tool_popup_bar = nullptr;
    SafeWebView *m_web_view = nullptr;
    QScrollArea *m_slider_area = nullptr;
    QWidget *m_slider_strip = nullptr;
    QHBoxLayout *m_slider_layout = nullptr;
    VitrinSearchWidget *m_vitrin_search = nullptr;
    TransparentWidget *m_backdrop = nullptr;
    QString m_fragment;
    QString m_html;
    QUrl m_base_url;
};
