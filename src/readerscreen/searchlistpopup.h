#pragma once

#include "issuedata/termhit.h"

#include <QLabel>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

// The " > " button of a search-result row.
class SearchListButton : public QLabel
{
    Q_OBJECT
public:
    explicit SearchListButton(const QString &pageId, QWidget *parent = nullptr);

signals:
    void clicked(const QString &pageId);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString pageId;
};

// One search hit: the word, the page label and the button opening the page.
class SearchListElement : public QWidget
{
    Q_OBJECT
public:
    SearchListElement(const QString &pageId, const QString &word, const QString &pageLabel, QWidget *parent = nullptr);

signals:
    void pageSelected(const QString &pageId);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The panel of search hits at the reader screen's right edge.
class SearchListPopup : public QWidget
{
    Q_OBJECT
public:
    explicit SearchListPopup(QWidget *parent = nullptr);

    void loadElements(const QList<QVariantMap> &results);
    void loadHits(const TermHits &hits);
    void clearElements();

    QList<SearchListElement *> rows() const;
    QLabel *noResultsLabel() const { return noResults; }
    QScrollArea *scrollArea() const { return scroll; }

signals:
    void pageSelected(const QString &pageId);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *noResults = nullptr;
    QScrollArea *scroll = nullptr;
    QVBoxLayout *listLayout = nullptr;
};
