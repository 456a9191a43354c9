/*
 * Opens one generated textbook for all page-scene tests and supplies what they build on: its
 * rendered pages, their widths, plain pixmaps and synthetic mouse events. renderedPage() and
 * pageWidth() open the book themselves, so tests may call them in any order. The mouse helpers
 * send events straight to the viewport and return once they have been handled.
 */
#include "scenefixture.h"

#include "foundation/filemanager.h"
#include "issuedata/issuemanager.h"
#include "reader/pagerasteriser.h"
#include "reader/renderqueueelement.h"
#include "samplebook/samplebook.h"

#include <QApplication>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPainter>
#include <QtTest>

namespace SceneFixture {

QString openSampleBook()
{
    // Set only after the book has been written and opened, so a failed attempt leaves it empty and
    // the next call tries again.
    static QString code;
    if (!code.isEmpty())
        return code;
    FileManager::setUserNameProvider([] { return QStringLiteral("reader"); });
    SampleBook::IssueSpec spec;
    spec.code = QStringLiteral("SCENEBOOK");
    spec.seed = 7;
    spec.textbook = true;
    spec.pages = 37;
    if (!SampleBook::writeIssueFolder(spec, FileManager::getIssueFolder(spec.code)))
        return QString();
    IssueManager::getInstance()->setIssue(spec.code);
    code = spec.code;
    return code;
}

QPixmap renderedPage(int position)
{
    const QString issue = openSampleBook();
    const PageRasteriser::Result result =
        PageRasteriser::render(createRenderQueueElement(issue, position, 100, RenderQueueElement::TypeFull), 100);
    return QPixmap::fromImage(result.image);
}

double pageWidth(int position)
{
    openSampleBook();
    return IssueManager::getInstance()->getPageByPosition(position).value(QStringLiteral("width")).toDouble();
}

QPixmap solid(int width, int height, const QColor &colour)
{
    QPixmap pixmap(width, height);
    pixmap.fill(colour);
    return pixmap;
}

void mouse(QGraphicsView *view, QEvent::Type type, const QPoint &pos, Qt::MouseButton button)
{
    QWidget *target = view->viewport();
    // Follows Qt's rules for mouse events: a release no longer lists its button among those held,
    // and a move names no button of its own but keeps the held one.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    const Qt::MouseButton which = type == QEvent::MouseMove ? Qt::NoButton : button;
    QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), which, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void click(QGraphicsView *view, const QPoint &pos, Qt::MouseButton button)
{
    mouse(view, QEvent::MouseButtonPress, pos, button);
    mouse(view, QEvent::MouseButtonRelease, pos, button);
}

QPoint viewportPointFor(QGraphicsView *view, const QPointF &scenePoint)
{
    // The view reads a release position as one in its own coordinates, so
    // the viewport's place inside the frame is added back.
    return view->mapFromScene(scenePoint) + view->viewport()->pos();
}

} // namespace SceneFixture
