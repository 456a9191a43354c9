#pragma once

#include <QtGlobal>

class QNetworkReply;

// Keeps what a web-service answer may bring within a size limit: a reply
// that announces a longer body, or brings more than the limit, is aborted
// at once (it then ends with an error, like any failed request) and marked,
// so that its end can be reported as an answer too large to read.
namespace AnswerLimit {

// Watches reply; maxBytes <= 0 takes the edition's limit (answerMaxBytes).
void watch(QNetworkReply *reply, qint64 maxBytes = 0);
// Whether reply was aborted for going beyond its limit.
bool exceeded(const QNetworkReply *reply);

} // namespace AnswerLimit
