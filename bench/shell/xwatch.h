#pragma once

// The X server's side of the process bench: a connection to the display
// that watches every damage to the screen (whatever window is drawn, the
// server reports the rectangles it changed) and sends pointer clicks as a
// person's would come. Kept apart from Qt: the X headers' macros clash with
// Qt's names.

#include <chrono>
#include <string>
#include <vector>

class XWatch
{
public:
    using Clock = std::chrono::steady_clock;

    XWatch() = default;
    ~XWatch();
    XWatch(const XWatch &) = delete;
    XWatch &operator=(const XWatch &) = delete;

    // Connects to display (e.g. ":42"); false, with error set, when it
    // cannot or the server lacks the damage or test extensions.
    bool open(const std::string &display);
    std::string error() const { return m_error; }
    // Lets the server go; to be called before the server ends, which would
    // otherwise end this process from inside Xlib.
    void close();

    // Forgets the damage reported so far.
    void drain();

    struct Quiet {
        double lastMs = -1;  // the last damage after origin, ms from origin; -1 for none
        double firstMs = -1; // the first damage after origin
        int events = 0;
        bool capped = false;       // still drawing when capMs from origin had passed
        std::vector<double> times; // of every damage report after origin
        struct Area {
            int x, y, width, height;
        };
        std::vector<Area> areas; // the rectangle of each report, beside times
    };
    // Waits until the screen has seen no damage for quietMs, or capMs from
    // origin have passed, and tells when the damage after origin came.
    // Changes smaller than 128 x 128 pixels (a busy sign turning, a text
    // cursor blinking) are not counted: they go on by themselves.
    Quiet waitQuiet(Clock::time_point origin, int quietMs, int capMs);
    // Waits for the first damage after origin that covers the point (x, y)
    // of the screen (small changes not counted, as above) and tells when it
    // came, ms from origin; -1 when none came before capMs from origin.
    double waitDrawnAt(Clock::time_point origin, int x, int y, int capMs);

    // Moves the pointer to (x, y) of the screen.
    void move(int x, int y);
    // Presses and releases the left button where the pointer is; returns
    // the moment the press was sent.
    Clock::time_point click();

private:
    void *m_display = nullptr;  // Display *
    unsigned long m_damage = 0; // Damage
    int m_damageEvent = 0;
    std::string m_error;
};
