#pragma once

#include "foundation/annotationtypes.h"

#include <QString>
#include <QToolBar>
#include <QVariantList>
#include <QVariantMap>

class QLineEdit;
class QSlider;
class QToolButton;

// The tool bar of the page reader: leaving the reader, page turning, the
// page-label field, the hand tool, zoom, single or double pages, the article
// list, the word search and the toggles of the three side panels (index,
// preview grid, preview slider). It keeps no page state beyond what its
// controls show; the reader controller drives it.
class ReaderToolBar : public QToolBar
{
    Q_OBJECT
public:
    explicit ReaderToolBar(QWidget *parent = nullptr);

    void setRichtextButtonEnabled(bool enabled);
    void updateRichtextIcon(bool enabled);
    // Empties the search field; emits nothing.
    void clearSearchText();
    QString getCurrentPageNumber() const;
    // Loads the issue's tools list from its "tools.json".
    void setIssueToolsJson(const QString &path);
    void reset();

    // The tools read by the last setIssueToolsJson.
    QVariantList toolsList() const { return m_toolsList; }

signals:
    void dashboardClicked();
    void previousPageClicked();
    void nextPageClicked();
    void pageSelected(const QString &label);
    void handToggled(bool checked);
    void zoomUpClicked();
    void zoomDownClicked();
    void zoomValueChanged(int value);
    void sliderToggled(bool checked);
    void vitrinToggled(bool checked);
    void vitrinSearchToggled(bool checked);
    void indexToggled(bool checked);
    void displayModeChanged(DisplayMode mode);
    void closeSearchPopup();
    void searchNewWord(const QString &word);
    // Text was typed into the search field: a search is coming.
    void searchTyped();
    void richTextButtonClicked();
    void showIssueTool(const QVariantMap &p_tool_info);

public slots:
    void setCurrentPageNumber(const QString &label);
    void setZoom(int value);
    void deselectHandButton();
    void deselectAllPanels();
    void setDisplayMode(DisplayMode mode);
    void indexToggledSlot(bool checked);
    void closeVitrinAndSliderSlot();

private slots:
    void vitrinToggledSlot(bool checked);
    void sliderToggledSlot(bool checked);
    void singlePageToggled(bool checked);
    void doublePageToggled(bool checked);
    void handToggledSlot(bool checked);
    void currentPageChanged(const QString &text);
    void searchTextEditedSlot(const QString &currentSearchBoxText);
    void vitrinSearchToggleSlot(bool p_toggle);
    void showTools();
    void executeToolsMenuAction();

private:
    friend class ReaderToolBarTestAccess;

    void updateHandIcon();
    void updateSinglePageIcon();
    void updateDoublePageIcon();
    void updateIndexIcon();
    void updateVitrinIcon();
    void updateSliderIcon();

    QLineEdit *m_pageNumber = nullptr;
    QLineEdit *m_search = nullptr;
    QSlider *m_zoomSlider = nullptr;
    QToolButton *m_handButton = nullptr;
    QToolButton *m_singlePageButton = nullptr;
    QToolButton *m_doublePageButton = nullptr;
    QToolButton *m_indexButton = nullptr;
    QToolButton *m_vitrinButton = nullptr;
    QToolButton *m_sliderButton = nullptr;
    QToolButton *m_richtextButton = nullptr;
    QVariantList m_toolsList;
};
