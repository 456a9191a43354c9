#include "platform/lowdelaysockets.h"

#include <atomic>
#include <cerrno>

#include <dlfcn.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

std::atomic<bool> g_enabled{false};

using ConnectFunction = int (*)(int, const struct sockaddr *, socklen_t);

// The C library's own connect(), the next one after this program's.
ConnectFunction systemConnect()
{
    static const ConnectFunction function = reinterpret_cast<ConnectFunction>(dlsym(RTLD_NEXT, "connect"));
    return function;
}

bool isTcpSocket(int fd, const struct sockaddr *address)
{
    if (!address || (address->sa_family != AF_INET && address->sa_family != AF_INET6))
        return false;
    int type = 0;
    socklen_t length = sizeof(type);
    return getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_STREAM;
}

} // namespace

namespace LowDelaySockets {

void enable()
{
    // Resolved here, on the thread that enables, rather than on a network
    // thread's first connection.
    systemConnect();
    g_enabled.store(true, std::memory_order_release);
}

bool enabled() { return g_enabled.load(std::memory_order_acquire); }

} // namespace LowDelaySockets

// The program's connect(): the libraries it loads (Qt's network module
// among them) find this one before the C library's.
extern "C" int connect(int fd, const struct sockaddr *address, socklen_t length)
{
    const ConnectFunction function = systemConnect();
    if (!function) {
        errno = ENOSYS;
        return -1;
    }
    if (LowDelaySockets::enabled() && isTcpSocket(fd, address)) {
        const int one = 1;
        // A socket that refuses the option connects as it would have.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    }
    return function(fd, address, length);
}
