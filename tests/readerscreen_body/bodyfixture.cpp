#include "bodyfixture.h"

#include "foundation/filemanager.h"
#include "issuedata/issuemanager.h"
#include "reader/pagerasteriser.h"
#include "reader/renderqueueelement.h"
#include "readerscreen/readermainwidget.h"
#include "samplebook/samplebook.h"
#include "testsupport_user.h"

#include <QtTest>

namespace BodyFixture {

QString openSampleBook()
{
    static QString code;
    if (!code.isEmpty())
        return code;
    // The session user names the data folder (the archive asks for it too).
    UserTestAccess::setUsername(QStringLiteral("reader"));
    SampleBook::IssueSpec spec;
    spec.code = QStringLiteral("BODYBOOK");
    spec.seed = 11;
    spec.textbook = true;
    spec.pages = 37;
    if (!SampleBook::writeIssueFolder(spec, FileManager::getIssueFolder(spec.code)))
        return QString();
    IssueManager::getInstance()->setIssue(spec.code);
    // Kept only once the folder is written and the issue is set, so a failed write returns an
    // empty string and the next call tries again.
    code = spec.code;
    return code;
}

QPixmap renderedPage(int position, int zoom)
{
    const QString issue = openSampleBook();
    const PageRasteriser::Result result =
        PageRasteriser::render(createRenderQueueElement(issue, position, zoom, RenderQueueElement::TypeFull), zoom);
    return QPixmap::fromImage(result.image);
}

double pageWidth(int position)
{
    openSampleBook();
    // A page without a width gives 0.
    return IssueManager::getInstance()->getPageByPosition(position).value(QStringLiteral("width")).toDouble();
}

std::unique_ptr<ReaderMainWidget> makeScreen(int w, int h)
{
    auto screen = std::make_unique<ReaderMainWidget>();
    screen->init();
    screen->resize(w, h);
    screen->show();
    // Only a warning: the screen is returned anyway, and a test that depends on painting then
    // fails in its own checks.
    if (!QTest::qWaitForWindowExposed(screen.get()))
        qWarning() << "BodyFixture::makeScreen() The screen was not exposed";
    return screen;
}

FakeContentSearch *FakeContentSearch::last = nullptr;

FakeContentSearch::FakeContentSearch(QWidget *screen, QSize panelSize)
    : ReaderContentSearch(screen)
    , m_panel(new QWidget(screen))
{
    m_panel->setObjectName(QStringLiteral("fakeContentSearchPanel"));
    m_panel->setFixedSize(panelSize);
    m_panel->hide();
}

void FakeContentSearch::resetSearch(bool clearSuggestions)
{
    calls << (clearSuggestions ? QStringLiteral("reset:true") : QStringLiteral("reset:false"));
}

void FakeContentSearch::requestCookies() { calls << QStringLiteral("cookies"); }

void FakeContentSearch::searchFinished() { calls << QStringLiteral("finished"); }

void FakeContentSearch::stopCurrentOperation() { calls << QStringLiteral("stop"); }

FakeContentSearchProvider::FakeContentSearchProvider(QSize panelSize)
{
    FakeContentSearch::last = nullptr;
    // The size is captured by value because the callback is kept and runs later, when a screen
    // asks for its panel.
    ReaderContentSearch::setProvider([panelSize](QWidget *screen) {
        FakeContentSearch::last = new FakeContentSearch(screen, panelSize);
        return FakeContentSearch::last;
    });
}

FakeContentSearchProvider::~FakeContentSearchProvider()
{
    // Clears the global provider so that screens built by later tests don't get the fake panel.
    ReaderContentSearch::setProvider({});
    FakeContentSearch::last = nullptr;
}

} // namespace BodyFixture
