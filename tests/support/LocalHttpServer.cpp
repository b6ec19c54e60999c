/*
 * Runs an HTTP/1.1 server for tests on a thread of its own, with one request per connection. Each
 * accepted socket gets a LocalHttpConnection, which buffers until the header and its
 * Content-Length body are in and then calls Answer. Answer records the request under the mutex,
 * wakes waiters and runs the responder, and the reply goes out after its delay. The destructor
 * sets a flag that the server's thread polls, then joins.
 */
#include "tests/support/LocalHttpServer.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    // Blank or all-whitespace text gives an empty string; otherwise spaces and tabs are cut from
    // both ends.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

const char* Reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

std::string HttpRequestSeen::Header(const std::string& name) const {
    const std::string wanted = Lower(name);
    // Names compare without regard to case, and the first match wins, so a repeated header yields
    // its first value.
    for (const auto& [key, value] : headers)
        if (Lower(key) == wanted)
            return value;
    return {};
}

// One connection: collects the request, hands it to the server, writes the reply and closes.
class LocalHttpConnection : public QObject {
public:
    // Parented to the socket, so the connection is deleted with it; the socket deletes itself
    // later, once the peer disconnects.
    LocalHttpConnection(LocalHttpServer& server, QTcpSocket* socket)
        : QObject(socket), m_server(server), m_socket(socket) {
        connect(socket, &QTcpSocket::readyRead, this, &LocalHttpConnection::OnReadyRead);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void OnReadyRead() {
        // Bytes are still read after the answer, but m_done keeps each connection to one answer.
        m_buffer += m_socket->readAll().toStdString();
        if (m_done)
            return;
        if (!m_headerParsed && !ParseHeader())
            return;
        // With a header ending at byte 100 and Content-Length 20, it answers once 120 bytes are
        // buffered.
        if (m_buffer.size() < m_headerEnd + m_contentLength)
            return;
        m_done = true;
        m_request.body = m_buffer.substr(m_headerEnd, m_contentLength);
        m_request.arrived = std::chrono::steady_clock::now();
        const HttpReply reply = m_server.Answer(m_request);
        std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) +
                           "\r\nContent-Type: application/vnd.api+json\r\nContent-Length: " +
                           std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
        // A disconnect may delete the socket before the delayed reply fires; the pointer turns
        // null then.
        QPointer<QTcpSocket> socket(m_socket);
        const bool reset = reply.reset;
        QTimer::singleShot(reply.delay, m_socket, [socket, text, reset] {
            if (!socket)
                return;
            if (reset) {
                socket->abort();
                return;
            }
            socket->write(text.data(), static_cast<qint64>(text.size()));
            socket->disconnectFromHost();
        });
    }

    bool ParseHeader() {
        const auto end = m_buffer.find("\r\n\r\n");
        if (end == std::string::npos)
            return false;
        m_headerParsed = true;
        m_headerEnd = end + 4;
        std::size_t lineStart = 0;
        bool first = true;
        while (lineStart < end) {
            auto lineEnd = m_buffer.find("\r\n", lineStart);
            const std::string line = m_buffer.substr(lineStart, lineEnd - lineStart);
            lineStart = lineEnd + 2;
            // The request line gives the method up to the first space and the target up to the
            // second; the protocol word is dropped.
            if (first) {
                first = false;
                const auto space1 = line.find(' ');
                const auto space2 = line.find(' ', space1 + 1);
                m_request.method = line.substr(0, space1);
                m_request.target = line.substr(space1 + 1, space2 - space1 - 1);
                continue;
            }
            // Every header line is kept as sent, even one without a colon, which gets no entry in
            // headers.
            m_request.headerLines.push_back(line);
            const auto colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            m_request.headers.emplace_back(line.substr(0, colon), Trimmed(line.substr(colon + 1)));
        }
        const std::string length = m_request.Header("Content-Length");
        m_contentLength = length.empty() ? 0 : std::stoul(length);
        // A client that sent Expect: 100-continue holds its body back until it sees this interim
        // reply.
        if (Lower(m_request.Header("Expect")) == "100-continue")
            m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        return true;
    }

    LocalHttpServer& m_server;
    QTcpSocket* m_socket;
    std::string m_buffer;
    HttpRequestSeen m_request;
    bool m_headerParsed = false;
    bool m_done = false;
    std::size_t m_headerEnd = 0;
    std::size_t m_contentLength = 0;
};

// The server's thread is a plain thread with an event loop of its own, started and joined by the standard
// library, and everything on it is made and deleted there: every hand-over between it and the test's thread
// goes through locks and joins that ThreadSanitizer sees.
LocalHttpServer::LocalHttpServer() {
    m_thread = std::thread([this] {
        QEventLoop loop; // first: it gives the thread the event dispatcher that the server's sockets need
        QTcpServer server;
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket* socket = server.nextPendingConnection())
                new LocalHttpConnection(*this, socket);
        });
        server.listen(QHostAddress::LocalHost, 0);
        QTimer stopping;
        // The test's thread only sets m_stop; this 10 ms timer, on the server's own thread, sees
        // the flag and quits the loop.
        QObject::connect(&stopping, &QTimer::timeout, &loop, [this, &loop] {
            if (m_stop.load())
                loop.quit();
        });
        stopping.start(10);
        {
            std::lock_guard lock(m_mutex);
            m_port = server.serverPort();
            m_listening = true;
        }
        m_arrived.notify_all();
        loop.exec();
        // The connections are the sockets' children, and the sockets the server's: they go with it.
    });
    std::unique_lock lock(m_mutex);
    // m_port is written before m_listening under the lock, so once this wait returns, Port and
    // BaseUrl read it without a lock.
    m_arrived.wait(lock, [this] { return m_listening; });
}

LocalHttpServer::~LocalHttpServer() {
    // Replies still waiting out their delay are never sent: their timers end with the sockets when
    // the loop returns and the server is destroyed.
    m_stop = true;
    m_thread.join();
}

void LocalHttpServer::SetResponder(Responder responder) {
    std::lock_guard lock(m_mutex);
    m_responder = std::move(responder);
}

std::string LocalHttpServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_port);
}

std::vector<HttpRequestSeen> LocalHttpServer::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

bool LocalHttpServer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    // Answer notifies after each request, and the predicate re-checks the count, so a wake with
    // too few requests keeps waiting.
    return m_arrived.wait_for(lock, timeout, [&] { return m_requests.size() >= count; });
}

HttpReply LocalHttpServer::Answer(const HttpRequestSeen& request) {
    Responder responder;
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
        // The responder is copied, then run outside the lock, so it may call Requests or
        // SetResponder without deadlock.
        responder = m_responder;
    }
    m_arrived.notify_all();
    return responder ? responder(request) : HttpReply{};
}

std::uint16_t LocalHttpServer::ClosedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const std::uint16_t port = probe.serverPort();
    probe.close();
    return port;
}
