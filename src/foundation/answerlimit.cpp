/*
 * Aborts a reply once its announced or received size passes a limit, and marks it with a property
 * that exceeded() reads back.
 */
#include "foundation/answerlimit.h"

#include "foundation/editionconfig.h"

#include <QNetworkReply>
#include <QtDebug>

namespace AnswerLimit {

namespace {
const char *const kExceeded = "answerLimitExceeded";
} // namespace

void watch(QNetworkReply *reply, qint64 maxBytes)
{
    if (!reply)
        return;
    const qint64 limit = maxBytes > 0 ? maxBytes : EditionConfig::answerMaxBytes();
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit](qint64 received, qint64 total) {
        // An unknown length arrives as total -1, so received alone decides then.
        if (reply->property(kExceeded).toBool() || (received <= limit && total <= limit))
            return;
        qWarning() << "AnswerLimit: refused an answer beyond" << limit << "bytes (" << qMax(received, total)
                   << "announced or received)";
        // Set before abort(), which emits finished() at once: its handlers must already see the
        // mark.
        reply->setProperty(kExceeded, true);
        reply->abort();
    });
}

bool exceeded(const QNetworkReply *reply) { return reply && reply->property(kExceeded).toBool(); }

} // namespace AnswerLimit
