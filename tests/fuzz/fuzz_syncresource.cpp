// The class-management server's answers about one resource: the answer to
// an executor step, and a received JSON resource descriptor's colour and
// points as the post-processor converts them.
#include "fuzzsupport.h"

#include "foundation/constants.h"
#include "sync/serverdate.h"
#include "sync/syncexecutor.h"
#include "sync/syncpostprocessor.h"

#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::start();
    static SyncPostprocessor *postprocessor = new SyncPostprocessor();
    const QByteArray body = FuzzSupport::bytes(data, size);

    const SyncExecutor::StepAnswer step = SyncExecutor::parseStepAnswer(body);
    if (step.ok && step.updated != parseServerDate(step.metadata.value(CM_KEY_UPDATED).toString()))
        FuzzSupport::fail("syncresource", QStringLiteral("updated time differs"));

    const QVariantMap descriptor = QJsonDocument::fromJson(body).toVariant().toMap();
    const QString rgb = SyncPostprocessor::hexColorToRgb(descriptor.value(CM_KEY_COLOR).toString());
    if (rgb.count(QLatin1Char(',')) != 2)
        FuzzSupport::fail("syncresource", QStringLiteral("colour not three parts: ") + rgb);
    postprocessor->pointsToString(descriptor.value(CM_KEY_POINTS).toList());
    SyncExecutor::argbToHexColor(descriptor.value(CM_KEY_COLOR).toString());
    return 0;
}
