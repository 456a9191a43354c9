#include "reader/pageimageplan.h"

#include <QtGlobal>

namespace PageImagePlan {

namespace {

class Builder
{
public:
    Builder(int pageCount, const Held &held)
        : m_count(pageCount)
        , m_held(held)
    {}

    void want(qint64 page, int zoom, int type) { m_plan.requests.append(Request{int(page), zoom, type}); }

    void drop(qint64 page, int zoom)
    {
        // A page outside the issue has no image to drop.
        if (page < 1 || page > m_count)
            return;
        if (m_held && !m_held(int(page), zoom))
            return;
        m_plan.removals.append(RenderId::forPage(int(page), zoom));
    }

    // Appends the request when `take` holds, else drops the page's image.
    void wantOrDrop(bool take, qint64 page, int zoom, int type)
    {
        if (take)
            want(page, zoom, type);
        else
            drop(page, zoom);
    }

    // The 100 % requests of the pages whose zoom image is asked for too and
    // held whole: left out at `zoom`, else asked for after the zoom image
    // when the cache holds no 100 % image of the page.
    void leaveOutCopies(int zoom, const HeldWhole &heldWhole)
    {
        QList<Request> &r = m_plan.requests;
        for (int i = 0; i < r.size();) {
            const int page = r.at(i).page;
            const int whole = r.at(i).type == RenderQueueElement::TypeFull && r.at(i).zoom == 100 ? heldWhole(page) : 0;
            int zoomAt = -1;
            for (int k = i + 1; whole > 100 && k < r.size() && zoomAt < 0; ++k) {
                if (r.at(k).page == page && r.at(k).type == RenderQueueElement::TypeZoom)
                    zoomAt = k;
            }
            if (zoomAt < 0) {
                ++i;
            } else if (whole == zoom) {
                r.removeAt(i);
                drop(page, 100);
            } else if (!m_held || !m_held(page, 100)) {
                r.move(i, zoomAt);
            } else {
                ++i;
            }
        }
    }

    Plan m_plan;
    qint64 m_count;
    const Held &m_held;
};

qint64 roundUpToStep(qint64 value, qint64 step) { return ((value + step - 1) / step) * step; }

} // namespace

Plan plan(int page, int displayMode, int zoom, int pageCount, const Windows &w, const Held &held,
          const HeldWhole &heldWhole)
{
    const qint64 c = page == 0 ? 1 : page;
    const qint64 n = pageCount;
    const bool twoPages = displayMode != 0;
    const qint64 step = twoPages ? 2 : 1;
    const bool zoomImages = zoom > 99;
    const bool cover = twoPages && page == 0;
    // Ahead of the page the windows count pages, in spread mode spreads: the
    // next spread is drawn ahead as the next page is, at 100 % and at the
    // zoom, so that a turn finds its sharp images drawn.
    const qint64 ahead100 = twoPages ? step * w.after100 : w.after100;
    const qint64 aheadZoom = twoPages ? step * w.afterZoom : w.afterZoom;
    Builder b(pageCount, held);

    qint64 i = 0;
    while (true) {
        qint64 f = c + i;
        qint64 back = c - i;
        if (!(f <= n || back > 1))
            break;

        // Passes whose pages all lie outside 1..N neither request nor drop
        // anything: jump over them.
        const bool forwardOut = f + 1 < 1 || f > n;
        const bool backwardOut = back - 1 > n || back < 1 || i == 0;
        if (forwardOut && backwardOut) {
            qint64 target = i + step;
            if (f > n && back - 1 > n)
                target = qMax(target, roundUpToStep(c - n - 1, step));
            else if (f + 1 < 1)
                target = qMax(target, roundUpToStep(-c, step));
            i = target;
            continue;
        }

        // Forward page (and, in spread mode, the page after it) at 100 %,
        // then the same at the zoom. Only pages of the issue are requested.
        const bool fIn = f >= 1 && f <= n;
        const bool nextIn = f + 1 >= 1 && f < n;
        // The first spread shows page 1 alone and the next one is [2, 3]:
        // walked from 1, the last pass ahead ends a page beyond it.
        const bool beyondCover100 = cover && i > 0 && i == ahead100;
        const bool beyondCoverZoom = cover && i > 0 && i == aheadZoom;
        // The first spread's page 2 is the next spread's: the cover's zoom
        // image, which it shows, comes before it.
        const bool coverPass = cover && i == 0;
        b.wantOrDrop(fIn && i <= ahead100, f, 100, RenderQueueElement::TypeFull);
        if (zoomImages && coverPass)
            b.wantOrDrop(fIn, f, zoom, RenderQueueElement::TypeZoom);
        if (twoPages)
            b.wantOrDrop(nextIn && i <= ahead100 && !beyondCover100, f + 1, 100, RenderQueueElement::TypeFull);
        if (zoomImages) {
            if (!coverPass)
                b.wantOrDrop(fIn && i <= aheadZoom, f, zoom, RenderQueueElement::TypeZoom);
            if (twoPages)
                b.wantOrDrop(nextIn && i <= aheadZoom && !beyondCoverZoom, f + 1, zoom, RenderQueueElement::TypeZoom);
        }
        // Backward pages, leaving out the current one.
        if (i > 0) {
            b.wantOrDrop(back > 1 && back <= n && i <= w.before100, back, 100, RenderQueueElement::TypeFull);
            if (twoPages)
                b.wantOrDrop(back - 1 >= 2 && back - 1 <= n && i - 1 <= w.before100, back - 1, 100,
                             RenderQueueElement::TypeFull);
            if (zoomImages) {
                b.wantOrDrop(back > 1 && back <= n && i <= w.beforeZoom, back, zoom, RenderQueueElement::TypeZoom);
                if (twoPages)
                    b.wantOrDrop(back - 1 >= 2 && back - 1 <= n && i - 1 <= w.beforeZoom, back - 1, zoom,
                                 RenderQueueElement::TypeZoom);
            }
        }
        i += step;
    }
    if (heldWhole && zoom > 100)
        b.leaveOutCopies(zoom, heldWhole);
    return b.m_plan;
}

RenderQueueList renderQueue(const Plan &plan, const QString &issueCode)
{
    RenderQueueList queue;
    for (const Request &r : plan.requests)
        queue.append(createRenderQueueElement(issueCode, r.page, r.zoom, r.type));
    return queue;
}

} // namespace PageImagePlan
