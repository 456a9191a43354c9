#pragma once

#include <QStringList>

// The one owner of the program's process-wide services: the objects that a
// library reaches through `X::getInstance()` and that hold a user's
// connections, files, timers or requests (the session user and its login,
// the network probe, the notifications, the tracking, the archive, the
// synchronisation, the extras, the test store, the content search, the
// EPUB contents).
//
// A service is made where it is first asked for (getInstance()): each opens
// a file of the user or the network, or starts a probe or a timer, so none is
// made before it is needed, and a pass that never opens a book never makes
// the book's services. The owner ends them: the highest layer of the README's
// Layout first, each service after every service that uses it, ending only
// those that were made. It is the only caller of their destroy() in the
// program; after the end any of them may be made again, for the next user.
//
// A pass of the program holds one owner for its whole length: the end of the
// pass (the program's exit and the logout alike) ends the services, while
// the application object still exists. Between two passes in one process,
// resetBetweenPasses also forgets what the book data keeps of the user.
// Tests end the services with endServices between their cases.
class ServiceOwner
{
public:
    ServiceOwner() = default;
    ~ServiceOwner();
    ServiceOwner(const ServiceOwner &) = delete;
    ServiceOwner &operator=(const ServiceOwner &) = delete;

    // The services in the order they are ended, by class name.
    static QStringList endOrder();

    // Ends every service that was made, in endOrder.
    static void endServices();

    // endServices, then closes and forgets what the process-wide book data
    // holds of the previous user: the catalogue connection and the user's
    // release codes, the open issue's connections and areas, the teacher
    // flag.
    static void resetBetweenPasses();
};
