#include "reader/pagerenderer.h"

#include "reader/pagerasteriser.h"

#include <QDebug>
#include <QFile>
#include <QThreadPool>

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

PageRenderer::PageRenderer(QObject *parent)
    : QObject(parent)
{
#ifdef __GLIBC__
    // Page images are large and come and go with every turn and zoom: each
    // gets a mapping of its own, returned to the system when it is dropped.
    // Left to itself the allocator raises this threshold after the first
    // large free and then keeps the memory of dropped images in its heap.
    mallopt(M_MMAP_THRESHOLD, LargeAllocation);
#endif
    registerRenderQueueTypes();
    qRegisterMetaType<PageRenderer *>("PageRendererPointer");
}

PageRenderer::~PageRenderer()
{
    // Orders the destruction after the last call that another thread made.
    std::lock_guard<std::mutex> queueLock(m_queueMutex);
    m_renderQueue.clear();
    std::lock_guard<std::mutex> mapLock(m_mapMutex);
    m_renderMap.clear();
    m_pageZoomMap.clear();
}

void PageRenderer::init()
{
    const auto type = Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection);
    connect(this, &PageRenderer::renderComplete, this, &PageRenderer::renderFirst, type);
    connect(this, &PageRenderer::elementAdded, this, &PageRenderer::renderFirst, type);
    connect(this, &PageRenderer::fileNotAvailable, this, &PageRenderer::renderNext, type);

    // Requests that arrived before the thread started have had nobody to
    // start their chain.
    std::lock_guard<std::mutex> lock(m_queueMutex);
    if (!m_renderQueue.isEmpty())
        continueLater();
}

void PageRenderer::addToRenderQueue(const QList<RenderQueueElement> &list, bool clearQueue)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    if (clearQueue) {
        m_renderQueue.clear();
        emit emptyQueue();
    }
    const quint64 generation = m_generation.load();
    if (!list.isEmpty())
        m_currentPage = RenderId::page(list.first().renderId);
    for (const RenderQueueElement &element : list)
        m_renderQueue.append(Pending{element, generation});
    emit elementAdded();
}

void PageRenderer::clearRenderQueue(bool lock)
{
    if (lock)
        m_queueMutex.lock();
    m_renderQueue.clear();
    emit emptyQueue();
    if (lock)
        m_queueMutex.unlock();
}

void PageRenderer::clearRenderMap(bool lock)
{
    if (lock)
        m_mapMutex.lock();
    ++m_generation;
    m_renderMap.clear();
    m_pageZoomMap.clear();
    m_pagePartMap.clear();
    m_spares.clear();
    if (lock)
        m_mapMutex.unlock();
}

void PageRenderer::renderFirst() { render(0); }

void PageRenderer::renderNext(int index) { render(index + 1); }

void PageRenderer::continueLater()
{
    QMetaObject::invokeMethod(this, &PageRenderer::renderFirst, Qt::QueuedConnection);
}

void PageRenderer::render(int index)
{
    RenderQueueElement request;
    quint64 generation = 0;
    {
        std::unique_lock<std::mutex> lock(m_queueMutex);
        if (index < 0 || index >= m_renderQueue.size()) {
            lock.unlock();
            // Nothing more to draw for now: the file the engine kept for a
            // next request and its decoded resources are given back, and so
            // are the spare buffers that no image of the cache would reuse
            // (those of a zoom left).
            PageRasteriser::releaseThreadEngine();
            releaseUnfitSpares();
#ifdef __GLIBC__
            // What the engine decoded for a zoomed page (large glyphs and
            // pictures, in small blocks) stays in the allocator's heaps once
            // freed: after zoomed drawing it goes back to the system. Not
            // after every page turn, whose next draw would fault it in anew.
            if (m_trimWhenIdle) {
                m_trimWhenIdle = false;
                malloc_trim(0);
            }
#endif
            return;
        }
        const Pending &pending = m_renderQueue.at(index);
        if (pending.generation != m_generation.load()) {
            // Queued before the cache was cleared: no longer wanted.
            m_renderQueue.removeAt(index);
            continueLater();
            return;
        }
        if (!QFile::exists(pending.request.filePath)) {
            emit fileNotAvailable(index);
            return;
        }
        request = pending.request;
        generation = pending.generation;
        m_renderQueue.removeAt(index);
    }

    const QString &id = request.renderId;
    const int page = RenderId::page(id);
    const QString kind = RenderId::kind(id);

    {
        std::lock_guard<std::mutex> lock(m_mapMutex);
        bool cached = false;
        if (request.type == RenderQueueElement::TypeFull)
            cached = m_renderMap.contains(id);
        else if (request.type == RenderQueueElement::TypeZoom && kind == RenderId::KindZoom)
            cached = m_renderMap.contains(id) && m_pageZoomMap.value(page, 0) == request.zoom
                && partCovers(m_pagePartMap.value(page), request.part);
        else if (request.type == RenderQueueElement::TypeZoom)
            cached = m_renderMap.contains(id);
        if (cached) {
            emit renderComplete(id, request.zoom);
            return;
        }
    }

    int zoom = request.zoom;
    if (kind == RenderId::KindBase)
        zoom = m_baseZoom;
    else if (kind == RenderId::KindFull)
        zoom = 100;

    if (zoom > 100)
        m_trimWhenIdle = true;
    if (m_renderHook)
        m_renderHook(request, zoom);
    QImage spare;
    {
        std::lock_guard<std::mutex> lock(m_mapMutex);
        // The image this one replaces has the size it will have.
        const QImage previous = m_renderMap.value(id);
        spare = takeSpareLocked(previous.size());
    }
    const PageRasteriser::Result result = PageRasteriser::render(request, zoom, std::move(spare));
    if (result.image.isNull()) {
        qWarning().noquote() << "PageRenderer::render() Unable to render page" << id << "of" << request.filePath << ":"
                             << result.error;
        emit renderUnavaiable(id);
        continueLater();
        return;
    }

    {
        std::lock_guard<std::mutex> lock(m_mapMutex);
        if (generation != m_generation.load()) {
            // The cache was cleared while the page was drawn.
            continueLater();
            return;
        }
        removeImageLocked(id);
        m_renderMap.insert(id, result.image);
        if (kind == RenderId::KindZoom) {
            m_pageZoomMap.insert(page, zoom);
            m_pagePartMap.insert(page, request.part);
        }
        boundCacheLocked();
    }
    emit renderComplete(id, zoom);
}

QImage PageRenderer::getImage(const QString &id)
{
    std::lock_guard<std::mutex> lock(m_mapMutex);
    if (RenderId::kind(id) == RenderId::KindBest) {
        const QString prefix = RenderId::prefix(id);
        const int page = RenderId::page(id);
        const QString zoomId = RenderId::compose(prefix, page, RenderId::KindZoom);
        auto it = m_renderMap.constFind(zoomId);
        if (it != m_renderMap.constEnd())
            return it.value();
        const QString fullId = RenderId::compose(prefix, page, RenderId::KindFull);
        it = m_renderMap.constFind(fullId);
        if (it != m_renderMap.constEnd())
            return it.value();
    }
    return m_renderMap.value(id);
}

void PageRenderer::removeImage(const QString &id)
{
    QList<QImage> released;
    {
        std::lock_guard<std::mutex> lock(m_mapMutex);
        removeImageLocked(id, &released);
    }
    // Called as the reader turns: the page-sized images let go are freed on
    // a worker rather than before the turn asks for its pages.
    if (!released.isEmpty())
        QThreadPool::globalInstance()->start([images = std::move(released)]() mutable { images.clear(); });
}

void PageRenderer::removeImageLocked(const QString &id, QList<QImage> *released)
{
    const QString kind = RenderId::kind(id);
    const int page = RenderId::page(id);
    if (kind == RenderId::KindAll) {
        const QString prefix = RenderId::prefix(id);
        keepSpareLocked(m_renderMap.take(RenderId::compose(prefix, page, RenderId::KindFull)), released);
        keepSpareLocked(m_renderMap.take(RenderId::compose(prefix, page, RenderId::KindZoom)), released);
        m_pageZoomMap.remove(page);
        m_pagePartMap.remove(page);
        return;
    }
    keepSpareLocked(m_renderMap.take(id), released);
    if (kind == RenderId::KindZoom) {
        m_pageZoomMap.remove(page);
        m_pagePartMap.remove(page);
    }
}

QList<RenderQueueElement> PageRenderer::queuedRequests() const
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    QList<RenderQueueElement> list;
    for (const Pending &pending : m_renderQueue)
        list.append(pending.request);
    return list;
}

QStringList PageRenderer::cachedIds() const
{
    std::lock_guard<std::mutex> lock(m_mapMutex);
    return m_renderMap.keys();
}

int PageRenderer::pageZoom(int page) const
{
    std::lock_guard<std::mutex> lock(m_mapMutex);
    return m_pageZoomMap.value(page, 0);
}

void PageRenderer::setRenderHook(RenderHook hook) { m_renderHook = std::move(hook); }

qint64 PageRenderer::cachedBytes() const
{
    std::lock_guard<std::mutex> lock(m_mapMutex);
    qint64 bytes = 0;
    for (const QImage &image : m_renderMap)
        bytes += image.sizeInBytes();
    for (const QImage &image : m_spares)
        bytes += image.sizeInBytes();
    return bytes;
}

void PageRenderer::boundCacheLocked()
{
    qint64 bytes = 0;
    for (const QImage &image : m_renderMap)
        bytes += image.sizeInBytes();
    const int current = m_currentPage.load();
    while (bytes > CacheBudget) {
        // The image farthest from the current page, outside its neighbours.
        QString farthest;
        int distance = NeighbourPages;
        for (auto it = m_renderMap.constBegin(); it != m_renderMap.constEnd(); ++it) {
            const int d = qAbs(RenderId::page(it.key()) - current);
            if (d > distance) {
                distance = d;
                farthest = it.key();
            }
        }
        if (farthest.isEmpty())
            return;
        bytes -= m_renderMap.value(farthest).sizeInBytes();
        removeImageLocked(farthest);
    }
}

void PageRenderer::keepSpareLocked(const QImage &image, QList<QImage> *released)
{
    // Only large images are worth keeping; two cover a page and its zoom.
    if (image.isNull() || image.sizeInBytes() < 1024 * 1024)
        return;
    // Nor is one of a size no cached image has, such as the 100 % image of
    // a page held whole at the zoom: no draw to come would reuse it.
    const QSize size = image.size();
    if (std::none_of(m_renderMap.cbegin(), m_renderMap.cend(),
                     [&size](const QImage &held) { return held.size() == size; })) {
        if (released)
            released->append(image);
        return;
    }
    m_spares.prepend(image);
    qint64 bytes = 0;
    for (int i = 0; i < m_spares.size(); ++i) {
        bytes += m_spares.at(i).sizeInBytes();
        if (i >= 2 || (i > 0 && bytes > CacheBudget / 2)) {
            if (released) {
                for (int j = i; j < m_spares.size(); ++j)
                    released->append(m_spares.at(j));
            }
            m_spares.erase(m_spares.begin() + i, m_spares.end());
            break;
        }
    }
}

void PageRenderer::releaseUnfitSpares()
{
    QList<QImage> released;
    {
        std::lock_guard<std::mutex> lock(m_mapMutex);
        for (int i = m_spares.size() - 1; i >= 0; --i) {
            const QSize size = m_spares.at(i).size();
            const bool fits = std::any_of(m_renderMap.cbegin(), m_renderMap.cend(),
                                          [&size](const QImage &image) { return image.size() == size; });
            if (!fits)
                released.append(m_spares.takeAt(i));
        }
    }
    // Freed outside the lock.
    released.clear();
}

bool PageRenderer::partCovers(const QRectF &held, const QRectF &wanted)
{
    // Not valid: the whole page.
    if (!held.isValid())
        return true;
    return wanted.isValid() && held.contains(wanted);
}

QImage PageRenderer::takeSpareLocked(const QSize &likelySize)
{
    if (m_spares.isEmpty())
        return QImage();
    int pick = 0;
    for (int i = 0; i < m_spares.size(); ++i) {
        if (m_spares.at(i).size() == likelySize) {
            pick = i;
            break;
        }
    }
    return m_spares.takeAt(pick);
}
