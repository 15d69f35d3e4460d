/*
 * Serves canned replies looked up by the exact request target, such as "/a?b=1", and answers any
 * target without a route with a 404 HTML page. Each accepted socket buffers its bytes until the
 * blank line that ends the request headers. It then records the target in requests() and writes
 * the whole reply followed by a close. Routes are read when a request arrives, so a test must set
 * them before it makes the request. Listening on port 0 lets the system pick a free port, which
 * base() reads back.
 */
#pragma once
// A small HTTP server on 127.0.0.1 for the tests. It lives on the thread that creates it and
// serves while that thread's event loop runs (QSignalSpy::wait, QTRY_*), one reply per connection.
#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

class LoopbackHttp : public QObject {
public:
    using Header = QPair<QByteArray, QByteArray>;
    // With the defaults a route answers 200 OK with no headers and an empty body.
    struct Reply {
        int status = 200;
        QByteArray reason = "OK";
        QList<Header> headers;
        QByteArray body;
        bool stall = false;    // accept, read the request, never answer
        bool noLength = false; // no Content-Length: the body ends when the connection does
    };

    LoopbackHttp() {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] { accept(); });
        // A failed listen is not reported here; only isListening() shows it, and serverPort() is
        // then 0.
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    // Sockets still open, stalled ones among them, are cut so clients see the connection drop.
    // QPointer skips sockets already deleted after a disconnect.
    ~LoopbackHttp() override {
        for (const QPointer<QTcpSocket>& s : m_held)
            if (s) s->abort();
    }

    bool isListening() const { return m_server.isListening(); }
    QString base() const {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
    }
    QString url(const QString& path) const { return base() + path; }

    // A later route for the same path replaces the earlier one. The path must match the request
    // target byte for byte, query string included.
    void route(const QByteArray& path, const Reply& reply) { m_routes.insert(path, reply); }
    // An empty contentType sends no Content-Type header at all.
    void page(const QByteArray& path, const QByteArray& body, const QByteArray& contentType) {
        Reply r;
        r.body = body;
        if (!contentType.isEmpty())
            r.headers.append(Header(QByteArray("Content-Type"), contentType));
        route(path, r);
    }
    // The reason phrase is "Found" whatever status is passed, so 301 goes out as "301 Found".
    void redirect(const QByteArray& path, const QByteArray& location, int status = 302) {
        Reply r;
        r.status = status;
        r.reason = "Found";
        r.headers.append(Header(QByteArray("Location"), location));
        route(path, r);
    }
    // Takes the request and never answers it.
    void stall(const QByteArray& path) {
        Reply r;
        r.stall = true;
        route(path, r);
    }
    // Targets are in arrival order, and the list includes stalled and unrouted requests.
    QList<QByteArray> requests() const { return m_requests; }

private:
    void accept() {
        // The loop drains every pending connection, because one newConnection signal can stand for
        // several.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            m_held.append(socket);
            // Each socket owns one buffer on the heap, and the buffer is freed when the socket is
            // destroyed.
            auto* buffer = new QByteArray;
            QObject::connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                buffer->append(socket->readAll());
                // Nothing is parsed until the whole header block has arrived. Any request body is
                // ignored.
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0 || buffer->isEmpty()) return;
                // Only the request line up to the first CR LF is used. "GET /x HTTP/1.1" split on
                // spaces gives "/x", and a line without a space falls back to "/".
                const QByteArray line = buffer->left(buffer->indexOf("\r\n"));
                buffer->clear();
                const QList<QByteArray> parts = line.split(' ');
                const QByteArray path = parts.size() > 1 ? parts.at(1) : QByteArray("/");
                m_requests.append(path);
                answer(socket, path);
            });
            // Deleting the socket later also deletes its buffer through the destroyed connection
            // above.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void answer(QTcpSocket* socket, const QByteArray& path) {
        Reply reply;
        if (m_routes.contains(path)) {
            reply = m_routes.value(path);
        } else {
            reply.status = 404;
            reply.reason = "Not Found";
            reply.body = "<html><body>not here</body></html>";
            reply.headers.append(Header(QByteArray("Content-Type"), QByteArray("text/html")));
        }
        // A stalled request is recorded but never answered. Its socket stays open until the client
        // closes it or the server is destroyed.
        if (reply.stall) return;
        QByteArray out =
            "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reply.reason + "\r\n";
        for (const auto& h : reply.headers)
            out += h.first + ": " + h.second + "\r\n";
        // Without Content-Length the client can only find the end of the body when the connection
        // closes.
        if (!reply.noLength)
            out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        out += "Connection: close\r\n\r\n";
        socket->write(out);
        socket->write(reply.body);
        // The close is queued after both writes, so the header and body go out before the
        // connection ends.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QByteArray, Reply> m_routes;
    QList<QByteArray> m_requests;
    QList<QPointer<QTcpSocket>> m_held;
};
