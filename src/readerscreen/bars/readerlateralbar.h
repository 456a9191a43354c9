#pragma once

#include <QWidget>

class BlackBarButton;

// The narrow dark column beside the page scene: a tall page-turn button
// (previous on the left bar, next on the right bar), the page label and the
// button that opens the page tool popup bar of that side.
class ReaderLateralBar : public QWidget
{
    Q_OBJECT
public:
    // position 0 shows the left arrow, every other value the right one.
    explicit ReaderLateralBar(int position, QWidget *parent = nullptr);
    ~ReaderLateralBar() override;

    // The bar's fixed width.
    static constexpr int Width = 42;

    void setPageLabel(const QString &label);
    void setChangePageButtonEnabled(bool enabled);
    // Disabled, the tool button shows no icon; enabled, the tools-open icon.
    void setToolButtonEnabled(bool enabled);

    // For the reader screen's tests.
    BlackBarButton *changePage() const { return changePageButton; }
    BlackBarButton *pageLabel() const { return pageLabelButton; }
    BlackBarButton *tool() const { return toolButton; }

signals:
    void changePageButtonClicked();
    void toolButtonClicked();

private:
    BlackBarButton *changePageButton = nullptr;
    BlackBarButton *pageLabelButton = nullptr;
    BlackBarButton *toolButton = nullptr;
};
