// bench_previews: lays out the page-preview grid and the slider for the
// large sample book (500 pages), beside the bare decoding of its thumbnails.
//
//   bench_previews [--runs N]
//
// Figures are medians in milliseconds; the goal for the grid is 100 ms.
// Run with QT_QPA_PLATFORM=offscreen.

#include "testsupport_user.h"

#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "issuedata/issuemanager.h"
#include "readerscreen/previews/slidermainwidget.h"
#include "readerscreen/previews/vitrinmainwidget.h"
#include "samplebook/samplebook.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonObject>
#include <QLayout>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double measure(int runs, const std::function<void()> &f)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(times);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = 9;
    const QStringList args = app.arguments();
    const int r = args.indexOf(QStringLiteral("--runs"));
    if (r >= 0 && r + 1 < args.size())
        runs = qMax(1, args.at(r + 1).toInt());
    QTextStream out(stdout);

    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    EditionConfig::loadForTests(QJsonObject{{"ONLINE_PROBE_URL", "http://127.0.0.1:9/online"}});
    UserTestAccess::setUsername(QStringLiteral("bench"));

    SampleBook::IssueSpec spec;
    spec.code = QStringLiteral("LARGE");
    spec.large = true;
    QElapsedTimer making;
    making.start();
    if (!SampleBook::writeIssueFolder(spec, FileManager::getIssueFolder(spec.code))) {
        out << "bench_previews: cannot make the sample book\n";
        return 1;
    }
    IssueManager *im = IssueManager::getInstance();
    im->setIssue(spec.code);
    const QList<PagePreview> previews = im->getPagePreviews();
    out << "large sample book: " << previews.size() << " pages, made in " << making.elapsed() << " ms\n";
    if (previews.isEmpty())
        return 1;

    // The reference: decoding every thumbnail at full size, nothing else.
    const double decode = measure(runs, [&]() {
        for (const PagePreview &p : previews)
            QImage(p.thumbPath).isNull();
    });

    VitrinMainWidget grid;
    grid.resize(1200, 800);
    grid.show();
    QElapsedTimer first;
    first.start();
    grid.loadPreviews(previews);
    grid.container()->layout()->activate();
    const double firstLoad = first.nsecsElapsed() / 1e6;
    first.restart();
    grid.selectPreview(250);
    const double firstSelect = first.nsecsElapsed() / 1e6;
    const double gridLoad = measure(runs, [&]() {
        grid.loadPreviews(previews);
        grid.container()->layout()->activate();
        grid.selectPreview(250);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });

    SliderMainWidget slider;
    slider.resize(1200, 230);
    slider.show();
    const double sliderLoad = measure(runs, [&]() {
        slider.loadPreviews(previews);
        slider.container()->layout()->activate();
        slider.selectPreview(250);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });

    out << "median of " << runs << " runs, ms\n";
    out << "  thumbnails decoded (reference)  " << QString::number(decode, 'f', 1) << "\n";
    out << "  preview grid laid out          " << QString::number(gridLoad, 'f', 1) << "   goal <= 100\n";
    out << "  first grid load (no old tiles) " << QString::number(firstLoad, 'f', 1) << "\n";
    out << "  first selection                " << QString::number(firstSelect, 'f', 1) << "\n";
    out << "  preview slider laid out        " << QString::number(sliderLoad, 'f', 1) << "\n";
    return 0;
}
