#pragma once

// A server on this machine that answers every HTTP request with "ok", and
// a request to it through a network manager.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace LocalAnswer {

inline void answerOk(QTcpServer &server)
{
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
        QTcpSocket *client = server.nextPendingConnection();
        QObject::connect(client, &QTcpSocket::readyRead, client, [client] {
            if (client->readAll().contains("\r\n\r\n"))
                client->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
        });
    });
}

// The body of the server's answer to a request for its root, or what went
// wrong.
inline QByteArray fetch(QNetworkAccessManager &manager, const QTcpServer &server)
{
    std::unique_ptr<QNetworkReply> reply(
        manager.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort())))));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!finished.wait(5000))
        return "(no answer)";
    if (reply->error() != QNetworkReply::NoError)
        return reply->errorString().toUtf8();
    return reply->readAll();
}

} // namespace LocalAnswer
