/*
 * Builds the reader's tool bar and turns presses, typing and slider moves into signals, leaving
 * pages and panels to the receivers. The constructor makes and fills the controls before it
 * connects most of them, so the values set while building reach nobody. The controls hold the
 * state: setters check a button or move the slider, and the toggled slots then swap icons and
 * emit, so a change from code takes the same path as a press. The page field is the exception,
 * written with its signal cut off.
 */
#include "readerscreen/toolbar/readertoolbar.h"

#include "foundation/editionconfig.h"
#include "foundation/iconpaths.h"
#include "issuedata/issuemanager.h"
#include "readerscreen/programicons.h"

#include <QAction>
#include <QButtonGroup>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

namespace {

// The button has no parent here; addWidget() hands it to the tool bar, which then owns it.
QToolButton *iconButton(const QString &iconPath, bool checkable = false)
{
    auto *button = new QToolButton;
    button->setIcon(QIcon(iconPath));
    button->setCheckable(checkable);
    return button;
}

// A page-turn button: its pressed and released looks are drawn with the
// window's next repaint, the turn's, not each at once (and sent to the
// screen) before the turn is made. A press held longer than a frame shows
// its look then.
class PageTurnButton : public QToolButton
{
protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        constexpr int FrameMs = 16;
        // With updates off the base class can mark the button as pressed without painting it.
        // Turning them on again schedules the repaint by itself.
        setUpdatesEnabled(false);
        QToolButton::mousePressEvent(event);
        QTimer::singleShot(FrameMs, this, [this] { setUpdatesEnabled(true); });
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        setUpdatesEnabled(false);
        // The base class emits clicked() from inside this call, so whatever is connected to the
        // button runs while its painting is still off.
        QToolButton::mouseReleaseEvent(event);
        setUpdatesEnabled(true);
    }
};

QToolButton *pageTurnButton(const QString &iconPath)
{
    auto *button = new PageTurnButton;
    button->setIcon(QIcon(iconPath));
    return button;
}

// On toggled() the button already holds its new state, so isChecked() gives the state to show, not
// the one just left.
void setButtonIcon(QToolButton *button, const QString &checkedPath, const QString &uncheckedPath)
{
    const QString path = button->isChecked() ? checkedPath : uncheckedPath;
    button->setIcon(QIcon(path));
    button->setProperty("iconPath", path);
}

} // namespace

ReaderToolBar::ReaderToolBar(QWidget *parent)
    : QToolBar(parent)
{
    setMovable(false);
    setMinimumHeight(35);

    QToolButton *dashboardButton = iconButton(IconPaths::getBackNewsstandIcon());

    m_richtextButton = new QToolButton;
    m_richtextButton->setEnabled(true);
    // Called directly because setRichtextButtonEnabled(true) would return early on a new button,
    // which is already enabled, and leave it with no icon.
    updateRichtextIcon(true);

    QToolButton *previousButton = pageTurnButton(IconPaths::getChangePageLeftIcon());
    QToolButton *nextButton = pageTurnButton(IconPaths::getChangePageRightIcon());

    m_pageNumber = new QLineEdit;
    m_pageNumber->setFocusPolicy(Qt::ClickFocus);
    m_pageNumber->setMinimumWidth(50);
    m_pageNumber->setMaximumWidth(50);
    m_pageNumber->setAlignment(Qt::AlignCenter);
    m_pageNumber->setText(IssueManager::getInstance()->getPageLabelByPosition(1));

    m_handButton = iconButton(QString(), true);
    updateHandIcon();

    QToolButton *zoomMinusButton = iconButton(IconPaths::getZoomMinusIcon());
    QToolButton *zoomPlusButton = iconButton(IconPaths::getZoomPlusIcon());

    m_zoomSlider = new QSlider(Qt::Horizontal);
    m_zoomSlider->setMinimumWidth(100);
    m_zoomSlider->setMaximumWidth(150);
    m_zoomSlider->setMinimum(EditionConfig::getMinZoom());
    m_zoomSlider->setMaximum(EditionConfig::getMaxZoom());

    m_singlePageButton = iconButton(QString(), true);
    m_doublePageButton = iconButton(QString(), true);
    updateSinglePageIcon();
    updateDoublePageIcon();
    // The group unchecks one mode when the other is checked. Neither is checked yet, so no mode
    // shows as chosen until a press or setDisplayMode().
    auto *pageModes = new QButtonGroup(this);
    pageModes->setExclusive(true);
    pageModes->addButton(m_singlePageButton);
    pageModes->addButton(m_doublePageButton);

    m_search = new QLineEdit;
    m_search->setPlaceholderText(tr("Search..."));
    m_search->setMinimumWidth(200);
    m_search->setMaximumWidth(200);
    // textEdited() comes only from the user's typing, not from setText() or clear(), so
    // clearSearchText() starts no search and closes no popup.
    connect(m_search, &QLineEdit::textEdited, this, &ReaderToolBar::searchTextEditedSlot);

    auto *searchIcon = new QLabel;
    searchIcon->setPixmap(QPixmap(IconPaths::getSearchIcon()));
    searchIcon->setFixedSize(25, 25);

    m_indexButton = iconButton(QString(), true);
    m_vitrinButton = iconButton(QString(), true);
    m_sliderButton = iconButton(QString(), true);
    updateIndexIcon();
    updateVitrinIcon();
    updateSliderIcon();

    auto *spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *endWidget = new QWidget;
    endWidget->resize(20, 20);

    addWidget(dashboardButton);
    addSeparator();
    addWidget(previousButton);
    addWidget(m_pageNumber);
    addWidget(nextButton);
    addSeparator();
    addWidget(m_handButton);
    addWidget(zoomMinusButton);
    addWidget(m_zoomSlider);
    addWidget(zoomPlusButton);
    addSeparator();
    addWidget(m_singlePageButton);
    addWidget(m_doublePageButton);
    addWidget(spacer);
    addWidget(m_richtextButton);
    addSeparator();
    addWidget(searchIcon);
    addWidget(m_search);
    addSeparator();
    addWidget(m_indexButton);
    addWidget(m_vitrinButton);
    addWidget(m_sliderButton);
    addWidget(endWidget);

    connect(dashboardButton, &QToolButton::clicked, this, &ReaderToolBar::dashboardClicked);
    connect(previousButton, &QToolButton::clicked, this, &ReaderToolBar::previousPageClicked);
    connect(nextButton, &QToolButton::clicked, this, &ReaderToolBar::nextPageClicked);
    connect(m_handButton, &QToolButton::toggled, this, &ReaderToolBar::handToggledSlot);
    connect(zoomPlusButton, &QToolButton::clicked, this, &ReaderToolBar::zoomUpClicked);
    connect(zoomMinusButton, &QToolButton::clicked, this, &ReaderToolBar::zoomDownClicked);
    connect(m_zoomSlider, &QSlider::valueChanged, this, &ReaderToolBar::zoomValueChanged);
    connect(m_singlePageButton, &QToolButton::toggled, this, &ReaderToolBar::singlePageToggled);
    connect(m_doublePageButton, &QToolButton::toggled, this, &ReaderToolBar::doublePageToggled);
    connect(m_pageNumber, &QLineEdit::textChanged, this, &ReaderToolBar::currentPageChanged);
    connect(m_indexButton, &QToolButton::toggled, this, &ReaderToolBar::indexToggledSlot);
    connect(m_vitrinButton, &QToolButton::toggled, this, &ReaderToolBar::vitrinToggledSlot);
    connect(m_sliderButton, &QToolButton::toggled, this, &ReaderToolBar::sliderToggledSlot);
    connect(m_richtextButton, &QToolButton::clicked, this, &ReaderToolBar::richTextButtonClicked);
}

// The test reads the widget's own disabled flag, the opposite of enabled: asked for true with the
// flag false, false != true holds and nothing is done. isEnabled() would also answer false when
// just the parent is disabled.
void ReaderToolBar::setRichtextButtonEnabled(bool enabled)
{
    // Every turn says it again: the button and its icon stay as they are,
    // unpainted, while its state stays.
    if (m_richtextButton->testAttribute(Qt::WA_ForceDisabled) != enabled)
        return;
    m_richtextButton->setEnabled(enabled);
    updateRichtextIcon(enabled);
}

// Changes the icon alone, not whether the button can be pressed. The picture keeps its proportions
// inside the 20 by 20 box: 40 by 30 becomes 20 by 15.
void ReaderToolBar::updateRichtextIcon(bool enabled)
{
    const QString path = enabled ? QStringLiteral(":icons/icons/toolbars/tavor_icon-page-richtext.png")
                                 : QStringLiteral(":icons/icons/toolbars/tavor_icon-page-richtext-disable.png");
    // Both looks read and scaled once: a turn to the first page with articles
    // would decode the icon while it paints.
    const QPixmap pixmap = ProgramIcons::kept(
        path, [&] { return QPixmap(path).scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation); });
    m_richtextButton->setIcon(QIcon(pixmap));
}

void ReaderToolBar::clearSearchText() { m_search->clear(); }

QString ReaderToolBar::getCurrentPageNumber() const { return m_pageNumber->text(); }

void ReaderToolBar::setIssueToolsJson(const QString &path)
{
    // Emptied first, so each failing return below leaves no tools of an earlier call behind.
    m_toolsList.clear();
    QFile file(path);
    if (!file.exists()) {
        qWarning().noquote() << "ReaderToolBar::setIssueToolsJson() Unexisting json" << ('"' + path + '"');
        return;
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning().noquote() << "ReaderToolBar::setIssueToolsJson() Unable to open" << ('"' + path + '"');
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    // Only a JSON array at the top gives entries. Malformed text gives a null document and an
    // object gives a map, and both end as an empty list.
    m_toolsList = document.toVariant().toList();
    if (m_toolsList.isEmpty())
        qWarning() << "ReaderToolBar::setIssueToolsJson() Deactivating tools button because of empty json";
    file.close();
}

void ReaderToolBar::reset() {}

void ReaderToolBar::setCurrentPageNumber(const QString &label)
{
    // Writing a label must not come back as pageSelected(), as if the user had typed it;
    // textChanged() fires on setText() too. Just this one connection is cut, so the field's other
    // listeners still hear the change, and it must be made again or typing would select no page.
    disconnect(m_pageNumber, &QLineEdit::textChanged, this, &ReaderToolBar::currentPageChanged);
    m_pageNumber->setText(label);
    connect(m_pageNumber, &QLineEdit::textChanged, this, &ReaderToolBar::currentPageChanged);
}

void ReaderToolBar::setZoom(int value) { m_zoomSlider->setValue(value); }

void ReaderToolBar::deselectHandButton() { m_handButton->setChecked(false); }

// Each button that was checked runs its own slot with false, which emits the panel's signal and
// resets the icon; the others stay silent.
void ReaderToolBar::deselectAllPanels()
{
    m_indexButton->setChecked(false);
    m_vitrinButton->setChecked(false);
    m_sliderButton->setChecked(false);
}

// If the button was not yet checked, displayModeChanged() follows, so a caller connected to it
// hears its own change.
void ReaderToolBar::setDisplayMode(DisplayMode mode)
{
    if (mode != DisplayModeSingle)
        m_doublePageButton->setChecked(true);
    else
        m_singlePageButton->setChecked(true);
}

void ReaderToolBar::indexToggledSlot(bool checked)
{
    // The new panel is announced before the others are unchecked: with the vitrin button checked,
    // a press here emits indexToggled(true), then vitrinToggled(false). The nested slot runs with
    // false and unchecks nothing further, which ends the chain.
    emit indexToggled(checked);
    updateIndexIcon();
    if (checked) {
        m_vitrinButton->setChecked(false);
        m_sliderButton->setChecked(false);
    }
}

void ReaderToolBar::closeVitrinAndSliderSlot()
{
    m_vitrinButton->setChecked(false);
    m_sliderButton->setChecked(false);
}

void ReaderToolBar::vitrinToggledSlot(bool checked)
{
    emit vitrinToggled(checked);
    updateVitrinIcon();
    if (checked) {
        m_indexButton->setChecked(false);
        m_sliderButton->setChecked(false);
    }
}

void ReaderToolBar::sliderToggledSlot(bool checked)
{
    emit sliderToggled(checked);
    updateSliderIcon();
    if (checked) {
        m_indexButton->setChecked(false);
        m_vitrinButton->setChecked(false);
    }
}

void ReaderToolBar::singlePageToggled(bool checked)
{
    // A switch toggles both buttons, one off and one on. Emitting for the checked one alone gives
    // one displayModeChanged() per switch, while both refresh their icons.
    if (checked)
        emit displayModeChanged(DisplayModeSingle);
    updateSinglePageIcon();
}

void ReaderToolBar::doublePageToggled(bool checked)
{
    if (checked)
        emit displayModeChanged(DisplayModeDouble);
    updateDoublePageIcon();
}

void ReaderToolBar::handToggledSlot(bool checked)
{
    updateHandIcon();
    emit handToggled(checked);
}

// Runs on each edit, not on Enter: typing 12 emits pageSelected() with 1 and then with 12.
void ReaderToolBar::currentPageChanged(const QString &text)
{
    qWarning().noquote() << "ReaderToolBar::currentPageChanged() Current text:" << ('"' + text + '"');
    if (!text.isEmpty())
        emit pageSelected(text);
    else
        m_pageNumber->clear();
}

void ReaderToolBar::searchTextEditedSlot(const QString &currentSearchBoxText)
{
    // simplified() trims the ends and joins runs of spaces, so "  red   car " is searched as "red
    // car" and spaces alone count as empty.
    const QString word = currentSearchBoxText.simplified();
    // One or two letters emit searchTyped() only; "abc" emits it and then searchNewWord("%abc%");
    // an empty word emits closeSearchPopup() alone.
    if (!word.isEmpty())
        emit searchTyped();
    if (word.isEmpty())
        emit closeSearchPopup();
    else if (word.length() >= 3)
        emit searchNewWord(QLatin1Char('%') + word + QLatin1Char('%'));
}

void ReaderToolBar::vitrinSearchToggleSlot(bool p_toggle)
{
    if (p_toggle)
        deselectAllPanels();
    emit vitrinSearchToggled(p_toggle);
}

void ReaderToolBar::showTools()
{
    auto *menu = new QMenu;
    for (const QVariant &tool : qAsConst(m_toolsList)) {
        const QVariantMap map = tool.toMap();
        const QString text = map.value(QStringLiteral("name")).toMap().value(QStringLiteral("default")).toString();
        auto *action = new QAction(text, menu);
        action->setData(map);
        connect(action, &QAction::triggered, this, &ReaderToolBar::executeToolsMenuAction);
        menu->addAction(action);
    }
    menu->deleteLater();
}

void ReaderToolBar::executeToolsMenuAction()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    emit showIssueTool(action->data().toMap());
}

// Like the five methods after it, needs its button created first, since setButtonIcon() reads the
// button's state without a null test.
void ReaderToolBar::updateHandIcon()
{
    setButtonIcon(m_handButton, IconPaths::getHandHoverIcon(), IconPaths::getHandIcon());
}

void ReaderToolBar::updateSinglePageIcon()
{
    setButtonIcon(m_singlePageButton, IconPaths::getSinglePageHoverIcon(), IconPaths::getSinglePageIcon());
}

void ReaderToolBar::updateDoublePageIcon()
{
    setButtonIcon(m_doublePageButton, IconPaths::getDoublePageHoverIcon(), IconPaths::getDoublePageIcon());
}

void ReaderToolBar::updateIndexIcon()
{
    setButtonIcon(m_indexButton, IconPaths::getIndexHoverIcon(), IconPaths::getIndexIcon());
}

void ReaderToolBar::updateVitrinIcon()
{
    setButtonIcon(m_vitrinButton, IconPaths::getToolBarVitrinHoverIcon(), IconPaths::getToolBarVitrinIcon());
}

void ReaderToolBar::updateSliderIcon()
{
    setButtonIcon(m_sliderButton, IconPaths::getSliderHoverIcon(), IconPaths::getSliderIcon());
}
