#pragma once

// Shared pieces of the reader-screen body tests: a real sample book opened
// through the issue data service, its rendered pages, a reader screen built
// and shown at a given size, and a content-search panel standing in for the
// layer above the reader screen.

#include "readerscreen/readercontentsearch.h"

#include <QByteArray>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class ReaderMainWidget;

namespace BodyFixture {

// The sample textbook of these tests, written and opened once per run.
QString openSampleBook();
// A page of the sample book (position, 1 = first) rendered at the zoom.
QPixmap renderedPage(int position, int zoom = 100);
// The page's width in scene units, from the issue data.
double pageWidth(int position);

// A reader screen, init() done, shown at w x h.
std::unique_ptr<ReaderMainWidget> makeScreen(int w = 1000, int h = 800);

// The content-search seam filled by the tests: a plain panel of a fixed size
// whose calls are recorded.
class FakeContentSearch : public ReaderContentSearch
{
    Q_OBJECT
public:
    explicit FakeContentSearch(QWidget *screen, QSize panelSize);

    QWidget *panel() const override { return m_panel; }
    void resetSearch(bool clearSuggestions) override;
    void requestCookies() override;
    void searchFinished() override;
    void stopCurrentOperation() override;

    // The calls received, in order ("reset:true", "cookies", "finished",
    // "stop").
    QStringList calls;
    // The last instance made by the installed provider.
    static FakeContentSearch *last;

private:
    QWidget *m_panel = nullptr;
};

// Installs (and on destruction removes) a provider of FakeContentSearch
// panels of the given size.
class FakeContentSearchProvider
{
public:
    explicit FakeContentSearchProvider(QSize panelSize = QSize(500, 400));
    ~FakeContentSearchProvider();
};

} // namespace BodyFixture
