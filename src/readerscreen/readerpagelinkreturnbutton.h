#pragma once

#include <QPalette>
#include <QString>
#include <QWidget>

// The dark button shown after following a page link; a click asks to go
// back to the page shown before the jump.
class ReaderPageLinkReturnButton : public QWidget
{
    Q_OBJECT
public:
    explicit ReaderPageLinkReturnButton(QWidget *parent = nullptr);

    void setReturnPage(int page);
    int getReturnPage() const { return returnPage; }

signals:
    void returnToPreviousPage(int page);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int returnPage = -1;
    QPalette normalPalette;
    QPalette hoverPalette;
    QString normalColor = QStringLiteral("#414042");
    QString hoverColor = QStringLiteral("#545355");
};
