#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>

class QWidget;

// What the reader screen needs of the content-search panel and its engine:
// the real ones of the content-search layer (VitrinReaderContentSearch),
// unless a test puts a replacement in their place with setProvider.
//
// An implementation relays the panel's close request as closeVitrinSearch
// and the engine's results page as searchReady, and connects the panel's
// suggestion and search requests and the engine's cookie and suggestion
// answers with each other.
class ReaderContentSearch : public QObject
{
    Q_OBJECT
public:
    // Makes the panel as a hidden child widget of `screen`; the returned
    // object is a child object of `screen` as well.
    using Factory = std::function<ReaderContentSearch *(QWidget *screen)>;

    // Replaces the real panel and engine (an empty factory restores them).
    static void setProvider(Factory factory);
    static ReaderContentSearch *create(QWidget *screen);

    explicit ReaderContentSearch(QObject *parent = nullptr);
    ~ReaderContentSearch() override;

    virtual QWidget *panel() const = 0;
    virtual void resetSearch(bool clearSuggestions) = 0;
    virtual void requestCookies() = 0;
    virtual void searchFinished() = 0;
    // Stops and drops the engine's running request.
    virtual void stopCurrentOperation() = 0;

signals:
    void closeVitrinSearch();
    void searchReady(QByteArray data);
};
