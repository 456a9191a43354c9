#pragma once

#include "reader/renderqueueelement.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>

// Turns render requests into page images on a worker thread of its own.
//
// The renderer keeps a queue of pending requests and a cache of finished
// images keyed by render id. It drives its own loop through queued
// connections to itself, one request per event: every addToRenderQueue posts
// a renderFirst, every image announced with renderComplete posts the next
// one, a request whose file is missing posts a renderNext past it, and a step
// that finds no request ends that chain (and lets the rasteriser give back
// the file and the decoded resources it kept for a next request of the same
// file). Calls queued to the renderer run between two pages.
//
// addToRenderQueue, getImage and removeImage may be called directly from any
// thread (the reader calls them from the GUI thread); the queue and the cache
// each have their own mutex, never held both at once, and never held while a
// page is drawn. clearRenderQueue and clearRenderMap with lock true may run on
// any thread too.
//
// Clearing the cache starts a new generation: a request queued before it is
// dropped without an announcement when its turn comes, and an image that was
// being drawn meanwhile is thrown away instead of being stored, so nothing
// drawn for a previous issue reaches the cache of the next one.
//
// A page file that exists but cannot be drawn (damaged, truncated, not a PDF
// file, no such page, absurd size) is logged and announced with
// renderUnavaiable; nothing is stored and the loop goes on with the next
// request. A missing file stays in the queue and is skipped until the queue
// is cleared.
class PageRenderer : public QObject
{
    Q_OBJECT
public:
    explicit PageRenderer(QObject *parent = nullptr);
    ~PageRenderer() override;

    // The cached image under the id, or a null image. For the kind "best":
    // the page's "zoom" image, else its "100" image, else the image under the
    // id itself. Never renders, never changes the cache.
    QImage getImage(const QString &id);

    // Removes the image under the id (for "zoom" also the page's recorded
    // zoom); for the kind "all" the page's "100" and "zoom" images and its
    // recorded zoom.
    void removeImage(const QString &id);

    static QString getIdPrefix(const QString &id) { return RenderId::prefix(id); }
    static int getIdPage(const QString &id) { return RenderId::page(id); }
    static QString getIdKind(const QString &id) { return RenderId::kind(id); }

    // The zoom for the kind "base", in percent.
    int baseZoom() const { return m_baseZoom; }

    // State, for diagnostics and tests.
    QList<RenderQueueElement> queuedRequests() const;
    QStringList cachedIds() const;
    int pageZoom(int page) const; // zoom of the page's cached "zoom" image, 0 when none
    qint64 cachedBytes() const;   // memory held by the cached images and the spare buffers

    // Above this many bytes of images the cache lets go of the images of
    // pages more than NeighbourPages from the current page (the first page of
    // the latest request list), farthest first. The current page and its
    // neighbours always stay, whatever their zoom.
    static constexpr qint64 CacheBudget = 160 * 1024 * 1024;
    static constexpr int NeighbourPages = 2;
    // From this size on (bytes) a block of the process's memory is mapped
    // on its own (see the constructor).
    static constexpr int LargeAllocation = 512 * 1024;

    // Called on the renderer's thread just before a page is drawn, with the
    // request and the zoom it is drawn at. Set it before requests arrive.
    using RenderHook = std::function<void(const RenderQueueElement &request, int zoom)>;
    void setRenderHook(RenderHook hook);

signals:
    void elementAdded();
    void emptyQueue();
    void renderComplete(QString id, int zoom);
    void renderUnavaiable(QString id);
    void fileNotAvailable(int index);

public slots:
    // Appends the requests in their order, first emptying the queue when
    // clearQueue is true.
    void addToRenderQueue(const QList<RenderQueueElement> &list, bool clearQueue = false);
    // With lock false the caller must already hold the queue (or map) mutex.
    void clearRenderQueue(bool lock = true);
    void clearRenderMap(bool lock = true);
    void renderFirst();
    void renderNext(int index);
    // Runs on the renderer's thread when it starts.
    void init();

private:
    struct Pending {
        RenderQueueElement request;
        quint64 generation;
    };

    void render(int index);
    // Images let go go into `released` when given, else are freed here.
    void removeImageLocked(const QString &id, QList<QImage> *released = nullptr);
    void continueLater();
    void boundCacheLocked();
    void keepSpareLocked(const QImage &image, QList<QImage> *released = nullptr);
    QImage takeSpareLocked(const QSize &likelySize);
    // Frees the spare buffers of a size that no cached image has.
    void releaseUnfitSpares();
    // Whether an image of the part `held` of a page shows all of `wanted`.
    static bool partCovers(const QRectF &held, const QRectF &wanted);

    // Standard mutexes rather than QMutex: the same non-recursive locks, and
    // visible to the thread sanitiser, which cannot see into QMutex.
    mutable std::mutex m_queueMutex;
    QList<Pending> m_renderQueue;
    mutable std::mutex m_mapMutex;
    QMap<QString, QImage> m_renderMap;
    QMap<int, int> m_pageZoomMap;
    QMap<int, QRectF> m_pagePartMap; // part drawn of the page's "zoom" image; not valid: all
    const int m_baseZoom = 20;
    // Page of the first request of the latest list; 0 before any.
    std::atomic<int> m_currentPage{0};
    // Dropped images kept for their memory, reused for the next draw of
    // the same size (under the map mutex).
    QList<QImage> m_spares;

    // Bumped by every clearing of the cache, under the map mutex.
    std::atomic<quint64> m_generation{0};
    RenderHook m_renderHook;
    // A page was drawn above 100 % since the renderer was last idle (its
    // thread only).
    bool m_trimWhenIdle = false;
};

Q_DECLARE_METATYPE(PageRenderer *)
