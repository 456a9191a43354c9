#pragma once

#include <QWidget>

class BlackBarButton;

// The narrow dark bar at either side of the article page: a tall
// change-article button with an arrow and a small tool button below it.
// Side 0 is the left bar (its tool button toggles the article slider); any
// other side is the right bar (its tool button is a plain button).
class RichtextLateralBar : public QWidget
{
    Q_OBJECT
public:
    RichtextLateralBar(int side, bool hideToolButton, QWidget *parent = nullptr);

    void setChangeArticleButtonEnabled(bool enabled);
    void setToolButtonChecked(bool checked);

    BlackBarButton *changeArticleButton() const { return m_change_article_button; }
    BlackBarButton *toolButton() const { return m_tool_button; }

signals:
    void changeArticleButtonClicked();
    void toolButtonClicked();
    void toolButtonToggled(bool);

private:
    BlackBarButton *m_change_article_button = nullptr;
    BlackBarButton *m_tool_button = nullptr;
    int m_side = 0;
};
