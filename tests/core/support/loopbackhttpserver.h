/*
 * Accepts connections from a given server, collects the bytes of each socket until one whole
 * request is there, records it and writes the reply set for its path. The work runs in slots on
 * the owner's thread, so a client that blocks must run on another thread while this one keeps its
 * event loop turning. Replies have to be set before the request comes in; clear() forgets them
 * along with the recorded requests and cuts the connections left unanswered.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A small HTTP/1.1 server for tests: answers each path with a fixed reply,
// or never answers it, and records every request it read in full. It serves
// the connections of any QTcpServer handed to it (plain or TLS).
class LoopbackHttpServer : public QObject
{
    Q_OBJECT

public:
    struct Reply
    {
        int status = 200;
        QByteArray body;
        bool stall = false;  // read the request, then say nothing
    };
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers;  // names in lower case
        QByteArray head;                        // the request as it came, without the body
        QByteArray body;
    };

    explicit LoopbackHttpServer(QTcpServer* server, QObject* parent = nullptr)
        : QObject(parent)
        , m_server(server)
    {
        // A TLS server has a connection to hand over only after the handshake, which the second
        // signal reports. When both signals fire for one connection, the later call finds nothing
        // pending and does nothing.
        connect(server, &QTcpServer::newConnection, this, &LoopbackHttpServer::takeConnections);
        connect(server, &QTcpServer::pendingConnectionAvailable, this, &LoopbackHttpServer::takeConnections);
    }

    void setReply(const QByteArray& path, const Reply& reply) { m_replies.insert(path, reply); }
    void clear()
    {
        m_replies.clear();
        m_requests.clear();
        for (const QPointer<QTcpSocket>& socket : std::as_const(m_stalled)) {
            // The pointer is null once the client hung up and the socket deleted itself.
            if (socket)
                socket->abort();
        }
        m_stalled.clear();
    }
    const QList<Request>& requests() const { return m_requests; }
    QStringList requestLines() const
    {
        QStringList lines;
        for (const Request& request : m_requests)
            lines << QString::fromLatin1(request.method + ' ' + request.path);
        return lines;
    }

private:
    void takeConnections()
    {
        while (m_server->hasPendingConnections()) {
            QTcpSocket* socket = m_server->nextPendingConnection();
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_buffers.remove(socket);
                socket->deleteLater();
            });
            // Bytes that came before readyRead was connected may raise no further signal, so they
            // are read here.
            readFrom(socket);
        }
    }

    void readFrom(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request request;
        request.head = buffer.left(end);
        const QList<QByteArray> lines = request.head.split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines.at(i).indexOf(':');
            if (colon > 0)
                request.headers.insert(lines.at(i).left(colon).trimmed().toLower(),
                                       lines.at(i).mid(colon + 1).trimmed());
        }
        const int length = request.headers.value("content-length", "0").toInt();
        // With the blank line at 40 and a Content-Length of 5, the request is whole at 49 bytes;
        // until then the next readyRead resumes with the same buffer. A missing or unreadable
        // length counts as 0.
        if (buffer.size() < end + 4 + length)
            return;
        request.body = buffer.mid(end + 4, length);
        // This ends the life of the buffer reference, so the body is copied out first.
        m_buffers.remove(socket);
        m_requests.append(request);

        const auto found = m_replies.constFind(request.path);
        const Reply reply = found != m_replies.constEnd() ? *found : Reply {404, "not here", false};
        if (reply.stall) {
            // The request is already recorded at this point, so a test can wait for its arrival
            // while the socket stays open.
            m_stalled.append(socket);
            return;
        }
        QByteArray answer = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\n";
        answer += "Content-Type: application/xml\r\nConnection: close\r\n";
        answer += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n" + reply.body;
        socket->write(answer);
        // Closes only after the written bytes have gone out.
        socket->disconnectFromHost();
    }

    QTcpServer* m_server;
    QHash<QByteArray, Reply> m_replies;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<Request> m_requests;
    QList<QPointer<QTcpSocket>> m_stalled;
};
