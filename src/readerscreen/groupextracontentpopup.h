#pragma once

#include <QList>
#include <QPalette>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

// One row of the group-extras list: the content's small icon and title.
class GroupExtraContentElement : public QWidget
{
    Q_OBJECT
public:
    GroupExtraContentElement(const QString &id, const QString &title, const QString &type, QWidget *parent = nullptr);

    static QSize elementSize();

signals:
    void openGroupExtraContentElement(const QString &id);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString id;
    QPalette normalPalette;
    QPalette hoverPalette;
};

// The list of the contents of a group area, at most eight rows high.
class GroupExtraContentPopup : public QWidget
{
    Q_OBJECT
public:
    explicit GroupExtraContentPopup(QWidget *parent = nullptr);

    void loadElements(const QList<QVariantMap> &items);
    void clearElements();

    QScrollArea *scrollArea() const { return scroll; }
    QWidget *listWidget() const { return list; }

signals:
    void openGroupExtraContentElement(const QString &id);

private:
    QVBoxLayout *listLayout = nullptr;
    QVBoxLayout *outerLayout = nullptr;
    QScrollArea *scroll = nullptr;
    QWidget *list = nullptr;
};
