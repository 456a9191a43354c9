/*
 * Shows an article in a web view and turns what the user does around it into signals for the
 * owner. Text comes in through setHtml(); when the load ends, needSettings asks the owner to
 * restore zoom, font and markers, and only then does the page jump to the stored fragment.
 * Selection changes open or close the marker bar, whose buttons run a script on the page and send
 * out the newly serialised markers. The child widgets exist only after init(), so the public
 * methods that use them check for null and do nothing before it. The floating panels lie outside
 * the layout and are placed by hand.
 */
#include "articles/richtextmainwidget.h"

#include "articles/richtextarticlesliderelement.h"
#include "articles/richtextlateralbar.h"
#include "articles/richtextmarkertoolbar.h"
#include "articles/richtexttoolpopupbar.h"
#include "extras/vitrinsearchengine.h"
#include "extras/vitrinsearchwidget.h"
#include "foundation/blackbarbutton.h"
#include "foundation/editionconfig.h"
#include "foundation/jsstring.h"
#include "foundation/loggingwebpage.h"
#include "foundation/safewebview.h"
#include "foundation/transparentwidget.h"

#include <QDir>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

RichtextMainWidget::RichtextMainWidget(QWidget *parent)
    : QWidget(parent)
{
    // Both types travel as signal arguments; queued connections and QVariant can carry them only
    // once they are registered.
    qRegisterMetaType<MarkedHTML>("MarkedHTML");
    qRegisterMetaType<MarkerColor>("MarkerColor");
}

void RichtextMainWidget::init()
{
    // An existing layout means the children are already built, so a second call leaves them and
    // their connections alone instead of doubling them.
    if (layout())
        return;

    auto *mainLayout = new QHBoxLayout(this);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    auto *centre = new QVBoxLayout();
    centre->setContentsMargins(0, 0, 0, 0);
    centre->setSpacing(0);

    m_left_bar = new RichtextLateralBar(0, false, this);
    m_right_bar = new RichtextLateralBar(1, false, this);
    m_marker_toolbar = new RichtextMarkerToolbar(this);
    // The article reads the files of its own issue's articles folder (given
    // with each article) and the page engine of the resources.
    m_web_view = new SafeWebView(this);
    m_slider_area = new QScrollArea(this);
    m_slider_strip = new QWidget(m_slider_area);
    m_slider_layout = new QHBoxLayout(m_slider_strip);
    m_slider_layout->setContentsMargins(1, 1, 1, 1);
    m_slider_layout->setSpacing(1);
    m_slider_strip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(QStringLiteral("#d5d5d5")));
    setPalette(pal);
    m_slider_area->setWidget(m_slider_strip);
    m_slider_area->setMinimumHeight(100);
    m_slider_area->setMaximumHeight(100);
    // The strip follows the size of the scroll area while there is room and scrolls once the
    // article elements need more width.
    m_slider_area->setWidgetResizable(true);
    m_slider_area->hide();

    mainLayout->addWidget(m_left_bar);
    // Stretch 1 against 0 gives the web view all the height that the 100-pixel slider leaves, and
    // the whole column while the slider is hidden.
    centre->addWidget(m_web_view, 1);
    centre->addWidget(m_slider_area, 0);
    mainLayout->addLayout(centre);
    mainLayout->addWidget(m_right_bar);

    // The marker bar and the tool popup bar are children of this widget but belong to no layout,
    // so they float over the page and need move() and raise() whenever they are shown.
    m_marker_toolbar->hide();
    m_marker_toolbar->setParent(this);
    m_tool_popup_bar = new RichtextToolPopupBar(this);
    m_tool_popup_bar->hide();
    placeToolPopupBar();

    connect(m_web_view, &SafeWebView::loadFinished, this, &RichtextMainWidget::loadFinished);
    // Both slots hang on the same signal: opening as well as closing the slider also puts away the
    // tool popup bar.
    connect(m_left_bar, &RichtextLateralBar::toolButtonToggled, this, &RichtextMainWidget::toggleArticleSlider);
    connect(m_left_bar, &RichtextLateralBar::toolButtonToggled, this, &RichtextMainWidget::hideRightToolPopupBar);
    connect(m_left_bar, &RichtextLateralBar::changeArticleButtonClicked, this,
            &RichtextMainWidget::previousArticleClicked);
    connect(m_right_bar, &RichtextLateralBar::changeArticleButtonClicked, this,
            &RichtextMainWidget::nextArticleClicked);
    connect(m_right_bar, &RichtextLateralBar::changeArticleButtonClicked, this,
            &RichtextMainWidget::hideRightToolPopupBar);
    connect(m_right_bar, &RichtextLateralBar::toolButtonClicked, this, &RichtextMainWidget::showRightToolPopupBar);
    connect(m_tool_popup_bar, &RichtextToolPopupBar::closeButtonClicked, this,
            &RichtextMainWidget::hideRightToolPopupBar);
    connect(m_tool_popup_bar, &RichtextToolPopupBar::bookmarkButtonToggled, this, &RichtextMainWidget::bookmarkToggled);
    connect(m_tool_popup_bar, &RichtextToolPopupBar::noteButtonClicked, this, &RichtextMainWidget::insertNote);
    connect(m_tool_popup_bar, &RichtextToolPopupBar::ttsButtonClicked, this, &RichtextMainWidget::processTtsText);
    connect(m_tool_popup_bar, &RichtextToolPopupBar::ttsButton2Clicked, this,
            &RichtextMainWidget::processSelectedTtsText);
    connect(m_tool_popup_bar, &RichtextToolPopupBar::showRichtextInfoPopup, this,
            &RichtextMainWidget::showRichtextInfoPopup);
    connect(m_web_view, &SafeWebView::selectionChanged, this, &RichtextMainWidget::selectionChanged);
    connect(m_marker_toolbar, &RichtextMarkerToolbar::colorSelected, this,
            &RichtextMainWidget::highlightCurrentSelection);
    connect(m_marker_toolbar, &RichtextMarkerToolbar::deleteSelection, this, &RichtextMainWidget::deleteSelection);

    m_vitrin_search = new VitrinSearchWidget(this);
    m_vitrin_search->hide();
    // The engine is a shared instance, not a child of this widget. Qt drops these connections when
    // either end is destroyed.
    VitrinSearchEngine *engine = VitrinSearchEngine::getInstance();
    connect(m_vitrin_search, &VitrinSearchWidget::getSuggestions, engine, &VitrinSearchEngine::fetchSuggestions);
    connect(m_vitrin_search, &VitrinSearchWidget::getResults, engine, &VitrinSearchEngine::fetchSearch);
    connect(m_vitrin_search, &VitrinSearchWidget::closeVitrinSearch, this, &RichtextMainWidget::hideVitrinSearch);
    connect(engine, &VitrinSearchEngine::cookiesReady_sig, m_vitrin_search, &VitrinSearchWidget::cookiesReady);
    connect(engine, &VitrinSearchEngine::suggestionReady_sig, m_vitrin_search, &VitrinSearchWidget::showSuggestions);
    connect(engine, &VitrinSearchEngine::searchReady_sig, this, &RichtextMainWidget::showVitrinSearchResult);

    // Created after the search panel, the backdrop starts out above it in the stacking order,
    // which is why showVitrinSearch() raises the backdrop first and the panel second.
    m_backdrop = new TransparentWidget(QStringLiteral("background-color: rgba(65,64,66,87%)"), this);
    m_backdrop->resize(size());
    m_backdrop->hide();
}

QVariant RichtextMainWidget::runScript(const QString &script)
{
    // Before init() the answer is an invalid QVariant, which callers read as an empty string or as
    // false.
    if (!m_web_view)
        return QVariant();
    return m_web_view->page()->evaluateJavaScript(script);
}

QString RichtextMainWidget::call(const QString &function, const QString &argument)
{
    // Gives, for instance, a call of goToFragment with the fragment as a string literal. The
    // argument goes through JsString::literal because fragments and stored markers can hold
    // arbitrary text; the function name is inserted as it is, so pass fixed names only.
    return function + QLatin1Char('(') + JsString::literal(argument) + QStringLiteral(");");
}

void RichtextMainWidget::setHtml(const QString &html, const QString &baseUrl, const QString &fragment)
{
    // The fragment has to be stored before the load starts, because loadFinished() reads it; the
    // text and base address are kept for reloadWebview().
    m_fragment = fragment;
    m_html = html;
    m_base_url = QUrl(baseUrl, QUrl::TolerantMode);
    // The folder list is replaced for each article and set before the load, so that the files the
    // new text refers to are checked against its own folder. A base address that is not a local
    // file leaves the list empty.
    if (m_web_view)
        m_web_view->setAllowedFolders(m_base_url.isLocalFile() ? QStringList{QDir::cleanPath(m_base_url.toLocalFile())}
                                                               : QStringList());
    if (m_web_view)
        m_web_view->setHtml(m_html, m_base_url);
}

void RichtextMainWidget::setHtml(const QString &html, const QString &baseUrl) { setHtml(html, baseUrl, QString()); }

void RichtextMainWidget::setFontUpperCase() { runScript(QStringLiteral("setTextTransformToUpperCase();")); }

void RichtextMainWidget::setFontLowerCase() { runScript(QStringLiteral("setTextTransformToLowerCase();")); }

void RichtextMainWidget::setFontDefaultCase() { runScript(QStringLiteral("setTextTransformToDefault();")); }

void RichtextMainWidget::setFontSerif()
{
    if (!m_web_view)
        return;
    runScript(call(QStringLiteral("setFont"), m_web_view->page()->serifFontFamily()));
}

void RichtextMainWidget::setFontSansSerif()
{
    runScript(call(QStringLiteral("setFont"), EditionConfig::getDefaultFontFamily()));
}

void RichtextMainWidget::setFontEasyReading()
{
    runScript(call(QStringLiteral("setFont"), QStringLiteral("EasyReading")));
}

void RichtextMainWidget::setZoomValue(int value)
{
    // The value is a percentage: 150 becomes a factor of 1.5. Dividing by a float keeps the
    // fraction that integer division would lose.
    if (m_web_view)
        m_web_view->page()->setTextSizeMultiplier(static_cast<float>(value) / 100.0f);
}

void RichtextMainWidget::toggleArticleSlider(bool show)
{
    if (m_slider_area)
        m_slider_area->setVisible(show);
}

void RichtextMainWidget::hideRightToolPopupBar()
{
    if (m_tool_popup_bar)
        m_tool_popup_bar->hide();
}

void RichtextMainWidget::setLeftArrowEnabled(bool enabled)
{
    if (m_left_bar)
        m_left_bar->setChangeArticleButtonEnabled(enabled);
}

void RichtextMainWidget::setRightArrowEnabled(bool enabled)
{
    if (m_right_bar)
        m_right_bar->setChangeArticleButtonEnabled(enabled);
}

QString RichtextMainWidget::getMarkers()
{
    // The page's removeHighlights() runs before the markers are serialised, so this getter also
    // acts on the page and is not a pure read. Without a valid answer the result is an empty
    // string.
    runScript(QStringLiteral("removeHighlights();"));
    const QVariant answer = runScript(QStringLiteral("serializeMarkers();"));
    return answer.isValid() ? answer.toString() : QString();
}

void RichtextMainWidget::setMarkers(const QString &serialized)
{
    // Clearing comes first so that the stored markers are not laid over highlights already on the
    // page.
    runScript(QStringLiteral("removeHighlights();"));
    runScript(call(QStringLiteral("deserializeMarkers"), serialized));
}

void RichtextMainWidget::reloadWebview()
{
    if (!m_web_view)
        return;
    // A page given as text has no address of its own: a plain reload would
    // fetch the base address (the articles folder) instead of the article.
    if (m_base_url.isValid() || !m_html.isEmpty())
        m_web_view->setHtml(m_html, m_base_url);
    else
        m_web_view->reload();
}

void RichtextMainWidget::showVitrinSearch(bool p_show)
{
    if (!m_vitrin_search)
        return;
    if (!p_show) {
        hideVitrinSearch();
        return;
    }
    // Backdrop first, panel second: each raise() puts its widget on top, so the reverse order
    // would cover the panel.
    m_backdrop->show();
    m_backdrop->raise();
    m_vitrin_search->resetSearch(true);
    m_vitrin_search->requestCookies();
    m_vitrin_search->show();
    m_vitrin_search->raise();
    centreVitrinSearch();
}

void RichtextMainWidget::hideVitrinSearch()
{
    if (!m_vitrin_search)
        return;
    // The running request is stopped before the panel is reset. The signal at the end goes out
    // even if the panel was not open, so listeners must cope with a repeated close.
    VitrinSearchEngine::getInstance()->stopCurrentOperation();
    m_backdrop->hide();
    m_vitrin_search->resetSearch(true);
    m_vitrin_search->hide();
    emit vitrinSearchClosed();
}

void RichtextMainWidget::loadFinished()
{
    // Directly connected listeners have finished when emit returns, so zoom and font are already
    // applied when the jump is made. Jumping first would let the changed text size move the target
    // away.
    emit needSettings();
    if (!m_fragment.isEmpty())
        runScript(call(QStringLiteral("goToFragment"), m_fragment));
}

bool RichtextMainWidget::selectionTouchesMarker()
{
    const QVariant answer = runScript(QStringLiteral("selectionIntersectsMarker()"));
    bool ok = false;
    // The script has to answer with a whole number: 1 counts as touching, while 0, the word true
    // or no answer at all count as not touching.
    const int value = answer.isValid() ? answer.toString().toInt(&ok) : 0;
    return ok && value != 0;
}

void RichtextMainWidget::selectionChanged()
{
    const bool touches = selectionTouchesMarker();
    // A marker under the selection is enough to open the panel even when no text is selected, so
    // it can be deleted without marking it again. A selection with empty text and no marker closes
    // the panel.
    if ((m_web_view->page()->hasSelection() && !m_web_view->selectedText().isEmpty()) || touches)
        showMarkerPanel();
    else
        hideMarkerPanel();
}

void RichtextMainWidget::showMarkerPanel()
{
    hideRightToolPopupBar();
    // The state is switched before the move because it changes the bar's size. In a widget 1000
    // wide and 700 high the 245 by 62 colour bar lands at 378, 638, while the 62-pixel delete bar
    // lands at x 469.
    m_marker_toolbar->switchState(selectionTouchesMarker() ? RichtextMarkerToolbar::Delete
                                                           : RichtextMarkerToolbar::Colors);
    m_marker_toolbar->move(width() / 2 - m_marker_toolbar->width() / 2, height() - m_marker_toolbar->height());
    m_marker_toolbar->show();
    m_marker_toolbar->raise();
}

void RichtextMainWidget::hideMarkerPanel()
{
    if (m_marker_toolbar)
        m_marker_toolbar->hide();
}

void RichtextMainWidget::highlightCurrentSelection(MarkerColor color)
{
    runScript(call(QStringLiteral("processSelection"), markerColorToRgbHEX(color)));
    // The signal carries the complete set of markers after the change, not just the new one, so
    // the receiver can replace what it has stored.
    emit markersSelected(getMarkers());
}

void RichtextMainWidget::deleteSelection()
{
    // The same page function as for highlighting, called without a colour, which here stands for
    // removal.
    runScript(QStringLiteral("processSelection();"));
    emit markersSelected(getMarkers());
}

void RichtextMainWidget::showRightToolPopupBar()
{
    // The tool popup bar and the marker panel replace each other; showMarkerPanel() does the
    // reverse. Placing comes after show(), since showing a widget can still adjust its size and
    // the position is worked out from that size.
    m_tool_popup_bar->show();
    m_tool_popup_bar->raise();
    hideMarkerPanel();
    placeToolPopupBar();
}

void RichtextMainWidget::processTtsText()
{
    MarkedHTML marked;
    // Without a selection the whole article is sent and no marker is set. With one, the page
    // answers with a JSON object holding the html and a marker; if either key is absent, ttsize
    // still goes out, but with nothing filled in.
    if (!m_web_view->page()->hasSelection()) {
        marked.html = runScript(QStringLiteral("getAllHtml()")).toString();
        emit ttsize(marked);
        return;
    }
    const QVariant answer = runScript(QStringLiteral("getAllHtmlWithPlaceholder()"));
    if (answer.isValid()) {
        const QJsonObject object = QJsonDocument::fromJson(answer.toString().toUtf8()).object();
        if (!object.isEmpty() && object.contains(QStringLiteral("marker")) && object.contains(QStringLiteral("html"))) {
            marked.marker = object.value(QStringLiteral("marker")).toString();
            marked.html = object.value(QStringLiteral("html")).toString();
        }
    }
    emit ttsize(marked);
}

void RichtextMainWidget::processSelectedTtsText()
{
    MarkedHTML marked;
    marked.html = runScript(m_web_view->page()->hasSelection() ? QStringLiteral("getSelectedHtml()")
                                                               : QStringLiteral("getAllHtml()"))
                      .toString();
    // A text without any space, such as a single word, takes the stealthTtsize route, and so does
    // an empty answer. The test looks at the html, so a space inside a tag also leads to ttsize.
    if (!marked.html.contains(QLatin1Char(' ')))
        emit stealthTtsize(marked);
    else
        emit ttsize(marked);
}

void RichtextMainWidget::showVitrinSearchResult(QByteArray)
{
    // Only the arrival of the result matters here; its bytes are ignored.
    if (m_vitrin_search)
        m_vitrin_search->searchFinished();
}

void RichtextMainWidget::fillArticleSlider(const ListMapModel &articles)
{
    if (!m_slider_layout)
        return;
    // Elements are appended to what the strip already holds, so call clearArticleSlider() before
    // filling it with another list. The closing stretch keeps a short list packed to the left.
    for (const QVariantMap &article : articles) {
        auto *element =
            new RichtextArticleSliderElement(article.value(QStringLiteral("id")).toString(),
                                             article.value(QStringLiteral("title")).toString(), m_slider_strip);
        connect(element, &RichtextArticleSliderElement::clicked, this, &RichtextMainWidget::articleSelected);
        m_slider_layout->addWidget(element);
    }
    m_slider_layout->addStretch();
}

void RichtextMainWidget::clearArticleSlider()
{
    if (!m_slider_layout)
        return;
    // takeAt() hands the item over to the caller, so both widget and item are deleted here. The
    // stretch has no widget, and deleting null is harmless. Pointers obtained earlier from
    // sliderElements() are invalid afterwards.
    while (QLayoutItem *item = m_slider_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

void RichtextMainWidget::hideArticleSlider()
{
    if (m_slider_area && m_slider_area->isVisible())
        m_slider_area->hide();
}

QList<RichtextArticleSliderElement *> RichtextMainWidget::sliderElements() const
{
    QList<RichtextArticleSliderElement *> list;
    if (!m_slider_layout)
        return list;
    for (int i = 0; i < m_slider_layout->count(); ++i) {
        // The stretch at the end has a null widget, for which qobject_cast gives null, so it is
        // left out of the list.
        if (auto *e = qobject_cast<RichtextArticleSliderElement *>(m_slider_layout->itemAt(i)->widget()))
            list.append(e);
    }
    return list;
}

void RichtextMainWidget::placeToolPopupBar()
{
    // Aligned with the outer right and bottom edges, so the bar lies over the foot of the right
    // lateral bar.
    if (m_tool_popup_bar)
        m_tool_popup_bar->move(width() - m_tool_popup_bar->width(), height() - m_tool_popup_bar->height());
}

void RichtextMainWidget::centreVitrinSearch()
{
    if (!m_vitrin_search)
        return;
    // The width of a visible right bar is taken off before halving: with a total of 1000, a panel
    // of 600 and a bar of 42, x is 179 instead of 200.
    const int w = (m_right_bar && m_right_bar->isVisible()) ? m_right_bar->width() : 0;
    m_vitrin_search->move((width() - m_vitrin_search->width() - w) / 2, (height() - m_vitrin_search->height()) / 2);
}

void RichtextMainWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout manages these widgets, so each resize has to place them again. A resize can arrive
    // before init(), hence the null checks here and in the two helpers.
    placeToolPopupBar();
    centreVitrinSearch();
    if (m_backdrop)
        m_backdrop->resize(size());
    emit richtextMainWidgetChangeSize();
}
