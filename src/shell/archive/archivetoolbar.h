#pragma once

#include <QIcon>
#include <QToolBar>
#include <QToolButton>

class QAction;
class QLabel;

// The archive tool bar's selection button: checkable, flips its state on a
// mouse release and reports it through `buttonClicked` (never `clicked`).
// It shows its hover icon while the pointer is over it.
class ArchiveToolBarButton : public QToolButton
{
    Q_OBJECT
public:
    ArchiveToolBarButton(const QString &iconPath, const QString &hoverIconPath, QWidget *parent = nullptr);

    void uncheck();

signals:
    void buttonClicked(bool checked);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QIcon normalIcon;
    QIcon hoverIcon;
};

// The archive page's tool bar: the selection button and, in selection mode,
// cancel, count, menu and delete; the order and filter buttons otherwise.
class ArchiveToolBar : public QToolBar
{
    Q_OBJECT
public:
    explicit ArchiveToolBar(QWidget *parent = nullptr);

    void resetButtons();

    // For the page and for tests.
    QString countText() const;
    QAction *cancelAction() const { return cancelButtonAction; }
    QAction *selectionAction() const { return selectionButtonAction; }
    QAction *orderAction() const { return orderButtonAction; }
    QAction *filterAction() const { return filterButtonAction; }
    QAction *menuAction() const { return menuButtonAction; }
    QAction *countAction() const { return countLabelAction; }
    QAction *deleteAction() const { return deleteButtonAction; }
    ArchiveToolBarButton *selectionButtonWidget() const { return selectionButton; }
    QToolButton *cancelButtonWidget() const { return cancelButton; }
    QToolButton *orderButtonWidget() const { return orderButton; }
    QToolButton *filterButtonWidget() const { return filterButton; }
    QToolButton *deleteButtonWidget() const { return deleteButton; }
    // The selection menu ("Select all", "Deselect all"), owned by the caller.
    QMenu *createSelectionMenu();

signals:
    void selectionButtonClicked();
    void selectionQuit();
    void selectAll();
    void deselectAll();
    void deleteSelected();
    void filterButtonClicked();
    void orderButtonClicked();
    void showLocalElements();
    void showSharedElements();

public slots:
    void selectionButtonClicked_slot(bool p_checked);
    void cancelButtonClicked();
    void setSelectedNumber(int p_num);
    void showMenu();

private:
    QToolButton *cancelButton = nullptr;
    QToolButton *menuButton = nullptr;
    QToolButton *orderButton = nullptr;
    QToolButton *filterButton = nullptr;
    QToolButton *deleteButton = nullptr;
    QLabel *countLabel = nullptr;
    ArchiveToolBarButton *selectionButton = nullptr;
    QAction *cancelButtonAction = nullptr;
    QAction *selectionButtonAction = nullptr;
    QAction *orderButtonAction = nullptr;
    QAction *filterButtonAction = nullptr;
    QAction *menuButtonAction = nullptr;
    QAction *countLabelAction = nullptr;
    QAction *deleteButtonAction = nullptr;
};
