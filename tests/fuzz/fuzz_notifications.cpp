// The class-management server's notification answers, for every request kind.
#include "fuzzsupport.h"

#include "accounts/notifications.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::start();
    const QByteArray body = FuzzSupport::bytes(data, size);
    // The kind is not part of the input, so the same body is parsed as each kind in turn. The
    // bounds rely on consecutive enumerators, with REQUEST_NONE the lowest and REQUEST_RESET the
    // highest.
    for (int kind = Notifications::REQUEST_NONE; kind <= Notifications::REQUEST_RESET; ++kind) {
        const Notifications::Answer answer = Notifications::parseAnswer(kind, body);
        if (answer.result != Notifications::Answer::Accepted && (answer.count != 0 || !answer.notifications.isEmpty()))
            FuzzSupport::fail("notifications", QStringLiteral("a count from an answer that is not accepted"));
        // Unread may be fewer than the listed notifications but not more: a count of 4 beside 3
        // notifications is a finding.
        if (kind == Notifications::REQUEST_LIST && answer.count > answer.notifications.size())
            FuzzSupport::fail("notifications", QStringLiteral("more unread than notifications"));
        for (int i = 0; i < answer.notifications.size(); ++i) {
            if (answer.notifications.at(i).position != i)
                FuzzSupport::fail("notifications", QStringLiteral("positions out of order"));
        }
    }
    return 0;
}
