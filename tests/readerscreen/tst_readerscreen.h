/*
 * Declares the test classes of the reader screen, each a QObject whose private slots Qt Test finds
 * through the meta-object and runs in the order declared. A slot ending in _data is not a test: it
 * supplies the rows for the slot whose name it shares. The classes have no fields, so nothing is
 * handed from slot to slot through them.
 */
#pragma once

#include <QObject>

class TestRows : public QObject
{
    Q_OBJECT
private slots:
    void firstLineAndTooltip();
    /* The pairing goes by name alone. When one of the two slots is renamed the other must follow,
       or QFETCH finds no table. */
    void heightBySubtitle_data();
    void heightBySubtitle();
    void clickSignals_data();
    void clickSignals();
    void buttonReleaseStaysInButton();
};

class TestNotePopup : public QObject
{
    Q_OBJECT
private slots:
    void linkify_data();
    void linkify();
    void blankTextCannotBeCommitted();
    void pageReaderNewNote();
    void articleViewNewNoteAfterExisting();
    void changeSendsUntrimmedText();
    void deleteSendsInplaceFlag();
    void hyperlinkShownInViewer();
    void alignPopup();
};

class TestBookmarkPopup : public QObject
{
    Q_OBJECT
private slots:
    void labelRule();
    void cancelAndReuse();
    void geometry();
};

class TestSceneButtons : public QObject
{
    Q_OBJECT
private slots:
    void checkableToggles();
    void nonCheckableKeepsImage();
    void radioIds();
    void sceneClicks();
    void sliderFromPlayer();
    void sliderMouse();
};

class TestNoteList : public QObject
{
    Q_OBJECT
private slots:
    void reloadReplacesRows();
    void rowTitles_data();
    void rowTitles();
    void clicksAndAdd();
};

class TestNoteInplace : public QObject
{
    Q_OBJECT
private slots:
    void placement();
    void clickWithoutMove_data();
    void clickWithoutMove();
    void dragReportsFractions();
    void dragBackToSavedPlaceIsSilent();
    void pageWithoutSizeReportsZero();
    void iconByType_data();
    void iconByType();
};

class TestCapture : public QObject
{
    Q_OBJECT
private slots:
    void returnButton();
    void rubberBandDrag();
    void rubberBandResize();
    void captureBars();
    void savePopup();
};

class TestPanels : public QObject
{
    Q_OBJECT
private slots:
    void extraIconGeometry_data();
    void extraIconGeometry();
    void extraIconClicks();
    void searchResults();
    void searchRowOnlyButtonClicks();
    void groupHeights_data();
    void groupHeights();
    void groupRows();
    void indepth();
    /* Searches the application's top-level widgets for a visible SafeWebView, so a slot that opens
       one must close it again or this search may pick up the wrong window. */
    void htmlWindowOpensOverTheMainWindow();
};

class TestPlayers : public QObject
{
    Q_OBJECT
private slots:
    void mediaUrl_data();
    void mediaUrl();
    void audioStartsPlaying();
    void audioTime_data();
    void audioTime();
    /* Replaces the sound check, which is shared beyond this class, and resets it at the end;
       another slot that replaces it has to do the same. */
    void audioSaysNoSound();
    void videoPopupLayout();
    void videoInplaceStreamingQuestion();
    void videoInplaceMissingFile();
    void videoPopupPressStartsNothing();
    void htmlPage_data();
    void htmlPage();
    void containerHostsAndDeletes();
};

class TestGallery : public QObject
{
    Q_OBJECT
private slots:
    /* Qt Test knows this name: it runs once, before the first test of the class, and a failure
       here skips the tests. */
    void initTestCase();
    void layoutOfThree();
    void fiveDots();
    void navigationWraps();
    void dotClick();
    void missingFile();
    void unsafeFileNameCountsAsMissing();
    void emptyDefinition();
    void painting_data();
    void painting();
    void pictureFollowsItsFile();
    void preparedPictureIsDrawn();
    void readAheadAgainOnceTheCacheIsEmptied();
    void pictureHeldAtItsDrawnSize();
    void pictureScaledDownSmoothly();
    void copyOffBySomePixelsDrawnAsItIs_data();
    void copyOffBySomePixelsDrawnAsItIs();
    void drawnOnceWhenBuilt();
    void captionLabelMadeAhead();
    void captionPlacedAgainWhenChanged();
    void galleryMadeAheadIsPlaced();
    void galleriesMadeAheadFromTheFirstInput();
};
