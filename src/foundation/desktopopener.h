#pragma once

#include <QObject>
#include <QUrl>

// How web and mail addresses leave the program for the desktop, watched:
// the desktop's opener (xdg-open) is started with the address as its one
// argument, and when it cannot be found or started, or soon ends in failure
// (a desktop without a browser), the user is told. The program installs it
// as the handler of http, https and mailto addresses (QDesktopServices), so
// that every address LinkGuard lets leave goes through it. GUI thread only.
class DesktopOpener : public QObject
{
    Q_OBJECT
public:
    // Makes the opener (one, a child of the application) the handler of
    // those schemes.
    static void install();

    // How long a failure of the opener still means that the address did
    // not open: later, the browser it ran in the foreground has ended.
    static constexpr int watchMs = 15000;

    // Tells the user that the desktop could not open an address.
    static void tellNotOpened();

    // An opener still running (one that runs the browser in the
    // foreground) is let go, not ended: the browser outlives the program.
    ~DesktopOpener() override;

public slots:
    void open(const QUrl &url);

private:
    explicit DesktopOpener(QObject *parent);
};
