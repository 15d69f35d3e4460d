// A small HTTP server on 127.0.0.1 for the tests: one thread, one connection at a time,
// stopped by its destructor. In hang mode it accepts and reads requests but never answers; in
// drip mode it sends each reply a few bytes at a time, and an endless reply never ends.
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// everyMs 0 sends the whole reply at once; chunk and endless only matter when everyMs is above 0.
struct LoopDrip {
    int everyMs = 0; // > 0: send chunk bytes, then wait this long
    size_t chunk = 1;
    // An endless reply also goes out without Content-Length, so the client cannot tell where the
    // body ends.
    bool endless = false; // after the body, keep sending spaces until stopped
};

class LoopServer {
public:
    using Handler = std::function<std::optional<std::string>(const std::string& path)>;
    using Drip = LoopDrip;

    explicit LoopServer(Handler handler, bool hang = false, Drip drip = {})
        : handler_(std::move(handler)), hang_(hang), drip_(drip) {
        // Port 0 lets the system choose a free loopback port, which getsockname then reads back
        // into port_.
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 16);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // Started last, so run() sees fd_ and port_ already set.
        thread_ = std::thread([this] { run(); });
    }
    // run() checks stop_ every 50 ms and the drip loop checks it per piece, so join returns soon;
    // held connections are closed only after that.
    ~LoopServer() {
        stop_ = true;
        thread_.join();
        for (int c : held_)
            ::close(c);
        ::close(fd_);
    }
    int port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    // Returns a copy under the lock, since the server thread appends concurrently.
    std::vector<std::string> paths() {
        std::lock_guard g(m_);
        return paths_;
    }
    std::vector<std::string> agents() {
        std::lock_guard g(m_);
        return agents_;
    }
    int connections() const { return connections_; }

private:
    void run() {
        // Bounded: stops on request, and never serves more than a fixed number of connections.
        while (!stop_ && connections_ < 5000) {
            pollfd p = {fd_, POLLIN, 0};
            // The 50 ms timeout is what lets a stop request end the loop.
            if (::poll(&p, 1, 50) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            ++connections_;
            // Served inline, so a second client waits in the listen backlog until this one is
            // closed.
            serve(c);
        }
    }
    void serve(int c) {
        std::string req;
        char buf[2048];
        // At most 40 polls of 50 ms (about 2 s), ending at the blank line after the headers or at
        // 64 KiB; any request body is not waited for.
        for (int i = 0; i < 40 && req.find("\r\n\r\n") == std::string::npos && req.size() < 65536;
             ++i) {
            pollfd p = {c, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            req.append(buf, size_t(n));
        }
        std::string path;
        size_t sp = req.find(' ');
        // The text between the first and second spaces, e.g. "GET /b.gif HTTP/1.0" gives "/b.gif".
        if (sp != std::string::npos) path = req.substr(sp + 1, req.find(' ', sp + 1) - sp - 1);
        std::string agent;
        size_t ua = req.find("User-Agent: ");
        // 12 is the length of "User-Agent: ".
        if (ua != std::string::npos) agent = req.substr(ua + 12, req.find("\r\n", ua) - ua - 12);
        {
            std::lock_guard g(m_);
            // Recorded before the hang check, so unanswered requests show up in paths() too.
            paths_.push_back(path);
            agents_.push_back(agent);
        }
        if (hang_) {
            held_.push_back(c);
            return;
        }
        // No body from the handler becomes a 404 whose body is "missing".
        std::optional<std::string> body = handler_(path);
        std::string head = body ? "HTTP/1.0 200 OK\r\n" : "HTTP/1.0 404 Not Found\r\n";
        std::string text = body ? *body : std::string("missing");
        // "Connection: close" tells the client that the reply ends when the socket closes.
        if (!drip_.endless) head += "Content-Length: " + std::to_string(text.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        auto sendAll = [&](const char* p, size_t len) {
            size_t sent = 0;
            while (sent < len) {
                // MSG_NOSIGNAL keeps a vanished client from raising SIGPIPE; a failed send
                // abandons the reply.
                ssize_t n = ::send(c, p + sent, len - sent, MSG_NOSIGNAL);
                if (n <= 0) return false;
                sent += size_t(n);
            }
            return true;
        };
        if (drip_.everyMs <= 0) {
            const std::string all = head + text;
            sendAll(all.data(), all.size());
        } else if (sendAll(head.data(), head.size())) {
            // Stops when the server stops or the client goes away.
            const std::string filler(drip_.chunk, ' ');
            for (size_t at = 0; !stop_;) {
                const bool inBody = at < text.size();
                // Past the body, a finite reply stops here and an endless one sends spaces.
                if (!inBody && !drip_.endless) break;
                const std::string piece =
                    inBody ? text.substr(at, std::min(drip_.chunk, text.size() - at)) : filler;
                if (!sendAll(piece.data(), piece.size())) break;
                at += piece.size();
                pollfd p = {c, POLLIN, 0};
                ::poll(&p, 1, drip_.everyMs); // also wakes when the client closes
                if (p.revents & (POLLHUP | POLLERR)) break;
                if (p.revents & POLLIN) {
                    char sink[256];
                    // recv returning 0 means the client closed; any other data it sent is
                    // discarded.
                    if (::recv(c, sink, sizeof sink, MSG_DONTWAIT) == 0) break;
                }
            }
        }
        ::close(c);
    }

    Handler handler_;
    bool hang_;
    Drip drip_;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::mutex m_;
    std::vector<std::string> paths_, agents_;
    std::vector<int> held_;
};
