// The page import's HTTP client against a hostile server: the input is the server's whole answer
// (status line, headers, body), given to every request the fetch makes. The server poses as the
// proxy for http and https, so redirects to any host stay on this machine. Never a crash, a hang
// or a leak; a fetch that ends well hands over a body within the limit, decoded as the import
// decodes it; one that fails hands over no body and says why.
#include "transfer.h"

#include <QCoreApplication>
#include <arpa/inet.h>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace korvel;

namespace {

class HostileServer {
public:
    HostileServer() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) ||
            ::listen(m_listener, 16) ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length))
            std::abort();
        m_port = ntohs(address.sin_port);
        std::thread([this] { serve(); }).detach();
    }
    int port() const { return m_port; }
    void answerWith(QByteArray answer) {
        std::lock_guard lock(m_mutex);
        m_answer = std::move(answer);
    }

private:
    void serve() {
        for (;;) {
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client < 0) continue;
            readRequest(client);
            QByteArray answer;
            {
                std::lock_guard lock(m_mutex);
                answer = m_answer;
            }
            for (qsizetype sent = 0; sent < answer.size();) {
                const ssize_t n = ::send(client, answer.constData() + sent,
                                         size_t(answer.size() - sent), MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += n;
            }
            ::shutdown(client, SHUT_RDWR);
            ::close(client);
        }
    }
    // Up to the blank line that ends the request's headers, or a bounded amount.
    static void readRequest(int client) {
        QByteArray request;
        char buffer[4096];
        while (!request.contains("\r\n\r\n") && request.size() < 65536) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            request.append(buffer, n);
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::mutex m_mutex;
    QByteArray m_answer;
};

struct Fixture {
    Fixture() {
        const QByteArray proxy = "http://127.0.0.1:" + QByteArray::number(server.port());
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY"})
            ::setenv(name, proxy.constData(), 1);
        ::unsetenv("no_proxy");
        ::unsetenv("NO_PROXY");
        static int argc = 1;
        static char name[] = "fuzz_transfer";
        static char* argv[] = {name, nullptr};
        app = new QCoreApplication(argc, argv);
        limits.connectTimeout = std::chrono::milliseconds(2000);
        limits.totalTimeout = std::chrono::milliseconds(4000);
        limits.maxBytes = 64 * 1024;
    }
    HostileServer server;
    QCoreApplication* app = nullptr;
    TransferLimits limits;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fixture;
    fixture.server.answerWith(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    Transfer transfer;
    transfer.setLimits(fixture.limits);
    const TransferResult result = transfer.fetch(QStringLiteral("http://pages.invalid/index.htm"));
    if (result.ok()) {
        if (result.status >= 400 || result.body.size() > fixture.limits.maxBytes ||
            result.text() != decodePage(result.body, result.contentType))
            std::abort();
    } else if (!result.body.isEmpty() || result.error.isEmpty()) {
        std::abort();
    }
    return 0;
}
