/*
 * Connects a search panel to the shared engine and offers both through the ReaderContentSearch
 * interface. Requests travel as signals from the panel to the engine; cookies and suggestions come
 * back to the panel, while search results go out through this object's own signal.
 */
#pragma once

// The reader screen's content search: the panel and the one shared engine
// of the content-search layer, wired to each other.

#include "extras/vitrinsearchengine.h"
#include "extras/vitrinsearchwidget.h"
#include "readerscreen/readercontentsearch.h"

class VitrinReaderContentSearch : public ReaderContentSearch
{
public:
    explicit VitrinReaderContentSearch(QWidget *screen)
        : ReaderContentSearch(screen)
        , m_panel(new VitrinSearchWidget(screen))
    {
        // Hidden from the start, so that creating the search does not put the panel on the screen.
        m_panel->hide();
        VitrinSearchEngine *engine = VitrinSearchEngine::getInstance();
        connect(m_panel, &VitrinSearchWidget::getSuggestions, engine, &VitrinSearchEngine::fetchSuggestions);
        connect(m_panel, &VitrinSearchWidget::getResults, engine, &VitrinSearchEngine::fetchSearch);
        connect(m_panel, &VitrinSearchWidget::closeVitrinSearch, this, &ReaderContentSearch::closeVitrinSearch);
        // The engine is shared, so its signals reach each panel connected to it, whichever one
        // asked.
        connect(engine, &VitrinSearchEngine::cookiesReady_sig, m_panel, &VitrinSearchWidget::cookiesReady);
        connect(engine, &VitrinSearchEngine::suggestionReady_sig, m_panel, &VitrinSearchWidget::showSuggestions);
        connect(engine, &VitrinSearchEngine::searchReady_sig, this, &ReaderContentSearch::searchReady);
    }

    QWidget *panel() const override { return m_panel; }
    void resetSearch(bool clearSuggestions) override { m_panel->resetSearch(clearSuggestions); }
    void requestCookies() override { m_panel->requestCookies(); }
    void searchFinished() override { m_panel->searchFinished(); }
    // Goes to the engine directly, not through the panel as the calls above do.
    void stopCurrentOperation() override { VitrinSearchEngine::getInstance()->stopCurrentOperation(); }

private:
    VitrinSearchWidget *m_panel;
};
