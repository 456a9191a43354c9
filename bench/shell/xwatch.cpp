/*
 * Measures when the screen is redrawn, from the X server's damage reports, and sends pointer
 * events through its test extension. open() connects and subscribes to the root window; the waits
 * then take reports off the connection's queue and sleep in poll() between them. Times are taken
 * when a report is read here and given relative to the caller's origin, so drain() belongs before
 * the action being timed: an older report still queued would otherwise count as drawn after it.
 * The time returned by click() can serve as that origin.
 */
#include "xwatch.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>

namespace {

// Rectangles of fewer pixels are left out (128 x 128: more than a tile's
// busy sign).
const int SMALL_AREA = 128 * 128;

// The header keeps the display as void * to stay free of X types; this is the way back.
Display *display(void *d) { return static_cast<Display *>(d); }

// Negative when t lies before origin.
double msSince(XWatch::Clock::time_point origin, XWatch::Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(t - origin).count();
}

} // namespace

XWatch::~XWatch() { close(); }

void XWatch::close()
{
    if (!m_display)
        return;
    // The damage object is destroyed while the connection it belongs to is still open. The resets
    // below make a second call, such as the destructor's, do nothing.
    if (m_damage)
        XDamageDestroy(display(m_display), m_damage);
    XCloseDisplay(display(m_display));
    m_display = nullptr;
    m_damage = 0;
}

bool XWatch::open(const std::string &name)
{
    Display *d = XOpenDisplay(name.c_str());
    if (!d) {
        m_error = "cannot connect to display " + name;
        return false;
    }
    // Stored before the extensions are checked, so that after a failure below close() still ends
    // the connection.
    m_display = d;
    int damageError = 0, major = 0, minor = 0, testEvent = 0, testError = 0;
    // m_damageEvent receives the first event number of the extension, which the server assigns;
    // the waits add XDamageNotify to it to recognise a report.
    if (!XDamageQueryExtension(d, &m_damageEvent, &damageError)) {
        m_error = "the display has no damage extension";
        return false;
    }
    if (!XTestQueryExtension(d, &testEvent, &testError, &major, &minor)) {
        m_error = "the display has no test extension";
        return false;
    }
    // The root window's damage covers every window drawn on it.
    m_damage = XDamageCreate(d, DefaultRootWindow(d), XDamageReportRawRectangles);
    // The round trip makes sure the server has set up the watch before open() returns, so drawing
    // from then on is reported.
    XSync(d, False);
    return true;
}

void XWatch::drain()
{
    Display *d = display(m_display);
    // Waits until the server has handled all requests sent so far, which brings the events it had
    // already produced into the queue, where the loop discards them.
    XSync(d, False);
    while (XPending(d)) {
        XEvent event;
        XNextEvent(d, &event);
    }
}

XWatch::Quiet XWatch::waitQuiet(Clock::time_point origin, int quietMs, int capMs)
{
    Display *d = display(m_display);
    Quiet quiet;
    // The quiet time counts from the call at the earliest. With quietMs 500, a call at the origin
    // and damage at 120 and 300 ms, it returns at about 800 ms with firstMs 120, lastMs 300 and
    // events 2; with no damage it returns at about 500 ms with both at -1.
    Clock::time_point lastSeen = Clock::now();
    const Clock::time_point cap = origin + std::chrono::milliseconds(capMs);
    for (;;) {
        while (XPending(d)) {
            XEvent event;
            XNextEvent(d, &event);
            if (event.type != m_damageEvent + XDamageNotify)
                continue;
            // A small change (a turning busy sign, a blinking text cursor)
            // goes on by itself: what is watched is the drawing of screens.
            const XDamageNotifyEvent &damage = reinterpret_cast<const XDamageNotifyEvent &>(event);
            // The area decides, not the shape: 128 x 127 is 16256 pixels and is skipped, 400 x 41
            // is 16400 and counts. A skipped report does not prolong the wait either.
            if (int(damage.area.width) * int(damage.area.height) < SMALL_AREA)
                continue;
            const Clock::time_point now = Clock::now();
            const double at = msSince(origin, now);
            if (at < 0)
                continue;
            if (quiet.firstMs < 0)
                quiet.firstMs = at;
            quiet.lastMs = at;
            ++quiet.events;
            quiet.times.push_back(at);
            quiet.areas.push_back({damage.area.x, damage.area.y, damage.area.width, damage.area.height});
            lastSeen = now;
        }
        const Clock::time_point now = Clock::now();
        // The cap is tested before the quiet time, so when both have passed the result is marked
        // as capped.
        if (now >= cap) {
            quiet.capped = true;
            return quiet;
        }
        const Clock::time_point quietEnd = lastSeen + std::chrono::milliseconds(quietMs);
        if (now >= quietEnd)
            return quiet;
        const Clock::time_point until = quietEnd < cap ? quietEnd : cap;
        pollfd fd{ConnectionNumber(d), POLLIN, 0};
        // The cast drops the fraction, so 0.4 ms left would become a wait of 0 and the loop would
        // spin; the added millisecond prevents that.
        const int waitMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count()) + 1;
        poll(&fd, 1, waitMs);
        // Reads what came, for XPending to see it.
        if (fd.revents & POLLIN)
            XEventsQueued(d, QueuedAfterReading);
    }
}

double XWatch::waitDrawnAt(Clock::time_point origin, int x, int y, int capMs)
{
    Display *d = display(m_display);
    const Clock::time_point cap = origin + std::chrono::milliseconds(capMs);
    for (;;) {
        while (XPending(d)) {
            XEvent event;
            XNextEvent(d, &event);
            if (event.type != m_damageEvent + XDamageNotify)
                continue;
            const XDamageNotifyEvent &damage = reinterpret_cast<const XDamageNotifyEvent &>(event);
            const XRectangle &r = damage.area;
            if (int(r.width) * int(r.height) < SMALL_AREA)
                continue;
            const double at = msSince(origin, Clock::now());
            // The right and lower edges are outside: a rectangle at x 100 of width 200 covers 100
            // to 299. Returning here leaves later reports in the queue for the next wait, while
            // those passed over are gone.
            if (at >= 0 && x >= r.x && x < r.x + int(r.width) && y >= r.y && y < r.y + int(r.height))
                return at;
        }
        const Clock::time_point now = Clock::now();
        if (now >= cap)
            return -1;
        pollfd fd{ConnectionNumber(d), POLLIN, 0};
        poll(&fd, 1, int(std::chrono::duration_cast<std::chrono::milliseconds>(cap - now).count()) + 1);
        if (fd.revents & POLLIN)
            XEventsQueued(d, QueuedAfterReading);
    }
}

void XWatch::move(int x, int y)
{
    Display *d = display(m_display);
    // Screen -1 stands for the one the pointer is on. The sync makes the server handle the move
    // before a following click() is sent.
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XSync(d, False);
}

XWatch::Clock::time_point XWatch::click()
{
    Display *d = display(m_display);
    // Taken before the events are sent, so the time to send them is part of what is measured. The
    // flush sends both without waiting for a reply, which a sync would do.
    const Clock::time_point pressed = Clock::now();
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
    return pressed;
}
