#include "bannercontrol.h"

#include "billbrd32.h"
#include "http.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <QUrl>
#include <chrono>
#include <cstdlib>
#include <unordered_map>

BannerControl::~BannerControl() {
    // Only reached from the worker itself when release had to give up waiting for it.
    if (worker.joinable()) worker.detach();
}

namespace billbrd {

namespace {

std::mutex registryMutex;
std::unordered_map<BannerControl*, std::shared_ptr<BannerControl>>& registry() {
    static auto* map = new std::unordered_map<BannerControl*, std::shared_ptr<BannerControl>>;
    return *map;
}

std::shared_ptr<BannerControl> takeControl(BannerControl* handle) {
    std::lock_guard g(registryMutex);
    auto it = registry().find(handle);
    if (it == registry().end()) return nullptr;
    auto c = std::move(it->second);
    registry().erase(it);
    return c;
}

// host[:port] from the environment; anything that could smuggle in a path, credentials or
// another scheme falls back to this computer.
std::string configuredServer() {
    const char* env = std::getenv("KORVELHTML_BANNER_SERVER");
    std::string s = env ? env : "";
    bool ok = !s.empty() && s.size() < 128;
    for (char ch : s)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '.' || ch == '-' || ch == ':' ||
              ch == '[' || ch == ']'))
            ok = false;
    return ok ? s : std::string("127.0.0.1");
}

int languageId() {
    switch (QLocale::system().language()) {
    case QLocale::Korean:
        return 0x0412;
    case QLocale::Japanese:
        return 0x0411;
    case QLocale::Chinese:
        return 0x0804;
    case QLocale::German:
        return 0x0407;
    case QLocale::French:
        return 0x040C;
    default:
        return 0x0409;
    }
}

} // namespace

std::atomic<int> liveWorkers{0};

uint32_t tickCount() {
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int64_t processClock() {
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return duration_cast<milliseconds>(steady_clock::now() - start).count() + 1;
}

std::shared_ptr<BannerControl> findControl(BannerControl* handle) {
    std::lock_guard g(registryMutex);
    auto it = registry().find(handle);
    return it == registry().end() ? nullptr : it->second;
}

BannerWindow::BannerWindow(std::shared_ptr<BannerControl> control, QWidget* parent)
    : QWidget(parent), m_control(std::move(control)) {
    setWindowTitle(QStringLiteral("plexo32"));
    setObjectName(QStringLiteral("plexo32"));
    setCursor(Qt::PointingHandCursor);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
}

BannerWindow::~BannerWindow() {
    if (m_control) releaseControl(m_control.get(), ReleaseFrom::Destroy);
}

void BannerWindow::paintEvent(QPaintEvent*) {
    auto c = m_control;
    if (!c) return;
    std::lock_guard g(c->lock);
    if (c->imageWidth > 0 && c->imageHeight > 0 && !c->canvas.isNull()) {
        QPainter p(this);
        p.drawImage(QPoint(0, 0), c->canvas, QRect(0, 0, c->imageWidth, c->imageHeight));
    }
}

void BannerWindow::mousePressEvent(QMouseEvent* e) {
    auto c = m_control;
    if (!c || e->button() != Qt::LeftButton) return;
    char link[kAddressCapacity];
    {
        std::lock_guard g(c->lock);
        std::memcpy(link, c->reply.link, sizeof link);
        link[sizeof link - 1] = '\0';
    }
    // Links come from the network or the host: only web addresses are ever opened, never a
    // local file or a program.
    if (!isWebAddress(link)) return;
    QUrl url(QString::fromLocal8Bit(link), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && !url.host().isEmpty() && (scheme == "http" || scheme == "https"))
        QDesktopServices::openUrl(url);
}

void BannerWindow::closeEvent(QCloseEvent* e) {
    if (m_control) releaseControl(m_control.get(), ReleaseFrom::Close);
    e->accept();
}

BannerControl* createControl(const char* clientId, QWidget* parent, int x, int y, int w, int h) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) ||
        QThread::currentThread() != QCoreApplication::instance()->thread())
        return nullptr;
    std::srand(tickCount());
    httpGlobalInit();

    auto c = std::make_shared<BannerControl>();
    c->parent = parent;
    c->left = x;
    c->top = y;
    c->right =
        std::max(int64_t(x) + w, int64_t(x) + 1) > INT32_MAX ? INT32_MAX : std::max(x + w, x + 1);
    c->bottom =
        std::max(int64_t(y) + h, int64_t(y) + 1) > INT32_MAX ? INT32_MAX : std::max(y + h, y + 1);
    c->state = 1;
    c->palette.fill(0, 256);
    if (clientId) copyField(c->clientId, sizeof c->clientId, clientId, strnlen(clientId, 255));
    c->server = configuredServer();
    c->defaultLink = "http://" + c->server + "/";
    c->language = languageId();

    // A child window cannot exist without its parent; a stray top-level window would.
    if (parent) {
        auto* window = new BannerWindow(c, parent);
        window->setGeometry(c->left, c->top, c->right - c->left, c->bottom - c->top);
        window->show();
        c->window = window;
    }

    {
        std::lock_guard g(registryMutex);
        registry()[c.get()] = c;
    }
    c->running = true;
    ++liveWorkers;
    c->worker = std::thread(workerMain, c);
    return c.get();
}

int releaseControl(BannerControl* handle, ReleaseFrom from) {
    auto c = takeControl(handle);
    if (!c) return 0;
    if (from == ReleaseFrom::Export) c->parent = nullptr; // nothing more is posted to the host

    {
        std::lock_guard g(c->wakeMutex);
        c->running = false;
    }
    c->wake.notify_all();
    bool finished;
    {
        std::unique_lock lk(c->wakeMutex);
        finished = c->wake.wait_for(lk, std::chrono::milliseconds(5000), [&] { return c->done; });
    }
    if (c->worker.joinable()) {
        if (finished)
            c->worker.join();
        else
            c->worker.detach(); // it holds its own reference and frees the record when it ends
    }
    if (finished) {
        std::lock_guard g(c->lock);
        c->current.reset();
        c->inserted.clear();
        c->canvas = QImage();
        c->hasHeader = false;
        c->imageWidth = c->imageHeight = 0;
    }

    BannerWindow* window = c->window;
    c->window = nullptr;
    if (window) {
        window->detach();
        if (from == ReleaseFrom::Export) delete window;
    }
    return 1;
}

} // namespace billbrd
