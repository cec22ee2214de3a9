#pragma once

// A loopback HTTP proxy in front of a test server that can lose answers: it forwards each request
// (one per connection) and either passes the answer back or closes the connection without it.

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

class FaultProxy : public QObject
{
public:
    // PUT requests reach the server, but their answers never come back.
    bool dropPutAnswers = false;
    // From this request on (counting from 1) nothing reaches the server: the server is gone.
    int goneFromRequest = 0;
    int requests = 0;

    explicit FaultProxy(quint16 upstreamPort) : m_upstreamPort(upstreamPort)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = m_server.nextPendingConnection())
                serve(client);
        });
    }

    quint16 port() const { return m_server.serverPort(); }

private:
    void serve(QTcpSocket *client)
    {
        auto *buffer = new QByteArray;
        connect(client, &QTcpSocket::disconnected, client, [client, buffer] {
            delete buffer;
            client->deleteLater();
        });
        connect(client, &QTcpSocket::readyRead, this, [this, client, buffer] {
            buffer->append(client->readAll());
            const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            const QByteArray head = buffer->left(headerEnd);
            qsizetype length = 0;
            for (const QByteArray &line : head.split('\n')) {
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
            if (buffer->size() < headerEnd + 4 + length)
                return;
            QByteArray request = buffer->left(headerEnd + 4 + length);
            buffer->remove(0, request.size());
            forward(client, request);
        });
    }

    void forward(QTcpSocket *client, QByteArray request)
    {
        ++requests;
        if (goneFromRequest > 0 && requests >= goneFromRequest) {
            client->abort();
            return;
        }
        const bool dropAnswer = dropPutAnswers && request.startsWith("PUT ");
        // One request per upstream connection, so that the answer ends where the connection does.
        QByteArray rewritten;
        for (const QByteArray &line : request.left(request.indexOf("\r\n\r\n")).split('\n')) {
            if (!line.toLower().startsWith("connection:"))
                rewritten += line.trimmed() + "\r\n";
        }
        rewritten += "Connection: close\r\n\r\n" + request.mid(request.indexOf("\r\n\r\n") + 4);
        auto *upstream = new QTcpSocket(this);
        auto *answer = new QByteArray;
        QPointer<QTcpSocket> guardedClient(client);
        connect(upstream, &QTcpSocket::readyRead, upstream, [upstream, answer] { answer->append(upstream->readAll()); });
        connect(upstream, &QTcpSocket::disconnected, this, [upstream, answer, guardedClient, dropAnswer] {
            answer->append(upstream->readAll());
            if (guardedClient) {
                if (dropAnswer) {
                    guardedClient->abort();
                } else {
                    guardedClient->write(*answer);
                    guardedClient->disconnectFromHost();
                }
            }
            delete answer;
            upstream->deleteLater();
        });
        connect(upstream, &QTcpSocket::connected, upstream, [upstream, rewritten] { upstream->write(rewritten); });
        upstream->connectToHost(QHostAddress::LocalHost, m_upstreamPort);
    }

    QTcpServer m_server;
    quint16 m_upstreamPort;
};
