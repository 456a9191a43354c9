/*
 * Supplies the test main with a setup step that loads a test edition configuration and a user
 * name.
 */
#include "testsupport/testsupport.h"
#include "testsupport_user.h"

#include "foundation/editionconfig.h"

#include <QJsonObject>

namespace {

bool setUp()
{
    EditionConfig::loadForTests(QJsonObject{{"ONLINE_PROBE_URL", "http://127.0.0.1:9/online"}});
    UserTestAccess::setUsername(QStringLiteral("indexes"));
    return true;
}

} // namespace

APP_TEST_MAIN_WITH(setUp)
