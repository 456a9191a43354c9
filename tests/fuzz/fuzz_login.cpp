// The login service's answer to a login.
#include "fuzzsupport.h"

#include "accounts/sso.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::start();
    const SSO::LoginAnswer answer = SSO::parseLoginAnswer(QString::fromUtf8(FuzzSupport::bytes(data, size)));
    // Every answer either logs in or says why not.
    if (answer.token.isEmpty() == answer.failure.isEmpty())
        FuzzSupport::fail("login", QStringLiteral("a token and a failure, or neither"));
    return 0;
}
