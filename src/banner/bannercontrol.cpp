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
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <system_error>
#include <unordered_map>

BannerControl::~BannerControl() {
    // Release parks a worker it could not wait for elsewhere; nothing joinable is left here.
    if (worker.joinable()) worker.detach();
    if (decoder.joinable()) decoder.detach();
    current.reset();
    inserted.clear();
    canvas = QImage();
    back = QImage();
    // Frames can take tens of megabytes; hand the freed pages back to the system now rather
    // than leaving them in the allocator's free lists for the host's lifetime.
    malloc_trim(0);
}

namespace billbrd {

namespace {

std::mutex registryMutex;
std::unordered_map<BannerControl*, std::shared_ptr<BannerControl>>& registry() {
    static auto* map = new std::unordered_map<BannerControl*, std::shared_ptr<BannerControl>>;
    return *map;
}

// Workers that release could not wait for: joined once they end, at the latest when the
// library unloads.
struct Orphan {
    std::thread thread;
    std::weak_ptr<BannerControl> control; // expires as the worker finishes
};
std::mutex orphanMutex;
std::vector<Orphan>& orphans() {
    static auto* list = new std::vector<Orphan>;
    return *list;
}

void reapOrphans() {
    std::lock_guard g(orphanMutex);
    auto& list = orphans();
    for (auto it = list.begin(); it != list.end();) {
        if (it->control.expired()) {
            it->thread.join();
            it = list.erase(it);
        } else {
            ++it;
        }
    }
}

std::shared_ptr<BannerControl> takeControl(BannerControl* handle) {
    std::lock_guard g(registryMutex);
    auto it = registry().find(handle);
    if (it == registry().end()) return nullptr;
    auto c = std::move(it->second);
    registry().erase(it);
    return c;
}

// Windows and dispatchers of released controls that only the GUI thread may delete: released
// from another thread, or by the window's own close. The GUI thread deletes each at its next
// pass of the event loop; unloading the library deletes what is left, so no object, event or
// queued call of the library outlives it.
struct Retired {
    QPointer<BannerWindow> window;
    QObject* dispatcher;
};
std::mutex retiredMutex;
std::condition_variable retiredWake;
std::vector<Retired>& retired() {
    static auto* list = new std::vector<Retired>;
    return *list;
}

// GUI thread only. Deleting a dispatcher drops whatever is still queued on it.
void deleteRetired(Retired& r, bool deleteDispatcher) {
    if (BannerWindow* window = r.window) {
        window->detach();
        delete window;
    }
    if (deleteDispatcher)
        delete r.dispatcher;
    else
        r.dispatcher->deleteLater(); // its own queued call is running
}

// The call queued by retire(): runs on the GUI thread, inside the dispatcher's event.
void deleteRetiredOf(QObject* dispatcher) {
    Retired r;
    {
        std::lock_guard g(retiredMutex);
        auto& list = retired();
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const Retired& e) { return e.dispatcher == dispatcher; });
        if (it == list.end()) return;
        r = std::move(*it);
        list.erase(it);
    }
    deleteRetired(r, false);
    retiredWake.notify_all();
}

void retire(BannerWindow* window, QObject* dispatcher) {
    std::lock_guard g(retiredMutex);
    retired().push_back({window, dispatcher});
    // Queued behind everything the worker queued on the same object, and dropped with it.
    QMetaObject::invokeMethod(
        dispatcher, [dispatcher] { deleteRetiredOf(dispatcher); }, Qt::QueuedConnection);
}

// At unload: on the GUI thread everything retired is deleted now; elsewhere the GUI thread is
// given a bounded time to do it.
void drainRetired() {
    if (!QCoreApplication::instance()) return; // the process is ending; there is no GUI
    if (!onGuiThread()) {
        std::unique_lock lk(retiredMutex);
        retiredWake.wait_for(lk, std::chrono::seconds(5), [] { return retired().empty(); });
        return;
    }
    std::vector<Retired> list;
    {
        std::lock_guard g(retiredMutex);
        list.swap(retired());
    }
    for (Retired& r : list)
        deleteRetired(r, true);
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

// The system's language as a 16-bit language number: the primary language in the low ten bits,
// the country variant above them (1 = the language's main country).
int languageId() {
    const QLocale loc = QLocale::system();
    const QLocale::Territory t = loc.territory();
    using L = QLocale;
    switch (loc.language()) {
    case L::English:
        switch (t) {
        case L::UnitedKingdom:
            return 0x0809;
        case L::Australia:
            return 0x0C09;
        case L::Canada:
            return 0x1009;
        case L::NewZealand:
            return 0x1409;
        case L::Ireland:
            return 0x1809;
        default:
            return 0x0409;
        }
    case L::Chinese:
        if (t == L::Taiwan) return 0x0404;
        if (t == L::HongKong) return 0x0C04;
        if (t == L::Singapore) return 0x1004;
        if (t == L::Macao) return 0x1404;
        return loc.script() == L::TraditionalChineseScript ? 0x0404 : 0x0804;
    case L::German:
        if (t == L::Switzerland) return 0x0807;
        if (t == L::Austria) return 0x0C07;
        return 0x0407;
    case L::French:
        if (t == L::Belgium) return 0x080C;
        if (t == L::Canada) return 0x0C0C;
        if (t == L::Switzerland) return 0x100C;
        return 0x040C;
    case L::Spanish:
        return t == L::Mexico ? 0x080A : 0x0C0A;
    case L::Portuguese:
        return t == L::Portugal ? 0x0816 : 0x0416;
    case L::Korean:
        return 0x0412;
    case L::Japanese:
        return 0x0411;
    case L::Arabic:
        return 0x0401;
    case L::Bulgarian:
        return 0x0402;
    case L::Czech:
        return 0x0405;
    case L::Danish:
        return 0x0406;
    case L::Greek:
        return 0x0408;
    case L::Finnish:
        return 0x040B;
    case L::Hebrew:
        return 0x040D;
    case L::Hungarian:
        return 0x040E;
    case L::Italian:
        return 0x0410;
    case L::Dutch:
        return t == L::Belgium ? 0x0813 : 0x0413;
    case L::NorwegianBokmal:
        return 0x0414;
    case L::Polish:
        return 0x0415;
    case L::Romanian:
        return 0x0418;
    case L::Russian:
        return 0x0419;
    case L::Croatian:
        return 0x041A;
    case L::Slovak:
        return 0x041B;
    case L::Swedish:
        return 0x041D;
    case L::Thai:
        return 0x041E;
    case L::Turkish:
        return 0x041F;
    case L::Indonesian:
        return 0x0421;
    case L::Ukrainian:
        return 0x0422;
    case L::Slovenian:
        return 0x0424;
    case L::Estonian:
        return 0x0425;
    case L::Latvian:
        return 0x0426;
    case L::Lithuanian:
        return 0x0427;
    case L::Vietnamese:
        return 0x042A;
    case L::Hindi:
        return 0x0439;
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

bool onGuiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

int32_t rectEdge(int32_t origin, int64_t size) {
    return int32_t(std::clamp<int64_t>(int64_t(origin) + size, INT32_MIN, INT32_MAX));
}

QRect widgetRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    auto pos = [](int32_t v) { return std::clamp<int32_t>(v, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX); };
    auto len = [](int32_t v) { return std::clamp<int32_t>(v, 0, QWIDGETSIZE_MAX); };
    return QRect(pos(x), pos(y), len(width), len(height));
}

namespace {

struct Mapping {
    void* address;
    size_t bytes;
};

void unmapPicture(void* info) {
    auto* m = static_cast<Mapping*>(info);
    munmap(m->address, m->bytes);
    delete m;
}

} // namespace

QImage canvasImage(int w, int h) {
    constexpr size_t kMapFrom = size_t(1) << 20;
    if (w <= 0 || h <= 0) return QImage();
    const qsizetype line = qsizetype(w) * 4;
    const size_t bytes = size_t(line) * size_t(h);
    if (bytes < kMapFrom) return QImage(w, h, QImage::Format_RGB32);
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return QImage();
    Mapping* m = new (std::nothrow) Mapping{p, bytes};
    if (!m) {
        munmap(p, bytes);
        return QImage();
    }
    return QImage(static_cast<uchar*>(p), w, h, line, QImage::Format_RGB32, unmapPicture, m);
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
    // Only a reference to the finished frame is taken under the lock; the worker draws the
    // next one elsewhere, so painting never waits for a frame being drawn.
    QImage frame;
    int w, h;
    {
        std::lock_guard g(c->lock);
        frame = c->canvas;
        w = c->imageWidth;
        h = c->imageHeight;
    }
    if (w > 0 && h > 0 && !frame.isNull()) {
        QPainter p(this);
        p.drawImage(QPoint(0, 0), frame, QRect(0, 0, w, h));
    }
    frame = QImage();
    if (c->repaintQueued) repaintDone(*c);
}

void repaintDone(BannerControl& c) {
    {
        std::lock_guard g(c.wakeMutex);
        c.repaintQueued = false;
    }
    c.wake.notify_all(); // a frame may be waiting for this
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
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !onGuiThread())
        return nullptr;
    // The C library's random generator belongs to the host and is left alone: the banner's own
    // random start comes from the tick count.
    httpGlobalInit();

    auto c = std::make_shared<BannerControl>();
    c->parent = parent;
    c->left = x;
    c->top = y;
    c->right = rectEdge(x, std::max<int64_t>(w, 1));
    c->bottom = rectEdge(y, std::max<int64_t>(h, 1));
    c->state = 1;
    if (clientId) copyField(c->clientId, sizeof c->clientId, clientId, strnlen(clientId, 255));
    c->server = configuredServer();
    c->defaultLink = "http://" + c->server + "/";
    c->language = languageId();

    // A child window cannot exist without its parent; a stray top-level window would.
    if (parent) {
        auto* window = new BannerWindow(c, parent);
        window->setGeometry(widgetRect(c->left, c->top, int32_t(int64_t(c->right) - c->left),
                                       int32_t(int64_t(c->bottom) - c->top)));
        window->show();
        c->window = window;
    }

    c->dispatcher = new QObject;
    {
        std::lock_guard g(registryMutex);
        registry()[c.get()] = c;
    }
    c->running = true;
    ++liveWorkers;
    try {
        c->worker = std::thread(workerMain, c);
    } catch (const std::system_error&) {
        c->running = false;
        // No thread to be had: no control either, and nothing thrown at the host.
        --liveWorkers;
        takeControl(c.get());
        delete c->dispatcher;
        c->dispatcher = nullptr;
        if (BannerWindow* window = c->window) {
            window->detach();
            delete window;
        }
        return nullptr;
    }
    try {
        c->decoder = std::thread(decoderMain, c);
    } catch (const std::system_error&) {
        // The worker decodes inserted images itself when it comes to show them.
    }
    return c.get();
}

void stopWorker(BannerControl& c) {
    {
        std::lock_guard g(c.wakeMutex);
        c.running = false;
    }
    c.wake.notify_all();
}

int releaseControl(BannerControl* handle, ReleaseFrom from) {
    reapOrphans();
    auto c = takeControl(handle);
    if (!c) return 0;
    if (from == ReleaseFrom::Export) c->parent = nullptr; // nothing more is posted to the host

    stopWorker(*c);
    joinDecoder(*c); // it stops after the image it is on
    auto waitDone = [&](int ms) {
        std::unique_lock lk(c->wakeMutex);
        return c->wake.wait_for(lk, std::chrono::milliseconds(ms), [&] { return c->done; });
    };
    const bool finished = waitDone(5000) || waitDone(100);
    if (c->worker.joinable()) {
        if (finished) {
            c->worker.join();
        } else {
            // It holds its own reference and frees the record when it ends; the library does
            // not unload before it has.
            std::lock_guard g(orphanMutex);
            orphans().push_back({std::move(c->worker), c});
        }
    }

    // Calls the worker queued for the GUI thread are dropped with their receiver.
    QObject* dispatcher;
    {
        std::lock_guard g(c->dispatchMutex);
        dispatcher = c->dispatcher;
        c->dispatcher = nullptr;
    }
    if (finished) {
        std::lock_guard g(c->lock);
        c->current.reset();
        c->inserted.clear();
        c->canvas = QImage();
        c->back = QImage();
        c->hasHeader = false;
        c->imageWidth = c->imageHeight = 0;
    }

    BannerWindow* window = c->window;
    c->window = nullptr;
    if (onGuiThread() && from != ReleaseFrom::Close) {
        delete dispatcher;
        if (window) {
            window->detach();
            if (from == ReleaseFrom::Export) delete window;
        }
    } else if (dispatcher) {
        // Another thread may not touch widgets, and a window cannot be deleted inside its own
        // close: both go to the GUI thread's next pass, or to the library's unload.
        if (window && onGuiThread()) window->detach();
        retire(window, dispatcher);
    }
    return 1;
}

int64_t heldFrameBytes(const BannerControl& c, bool withCurrent) {
    int64_t bytes = withCurrent && c.current ? c.current->frameBytes() : 0;
    for (const auto& img : c.inserted)
        bytes += img->heldBytes();
    return bytes;
}

namespace {

// Runs when the library is unloaded (or the process ends): no thread of the library may
// outlive its code. Controls the host never released are released now when that can be done
// here (on the GUI thread, with the application still there), so no window of the library is
// left behind either; otherwise they are stopped. Every worker, parked ones included, is waited
// for; each of their steps notices the stop within moments.
struct UnloadGuard {
    ~UnloadGuard() {
        if (onGuiThread()) {
            std::vector<BannerControl*> handles;
            {
                std::lock_guard g(registryMutex);
                for (auto& entry : registry())
                    handles.push_back(entry.first);
            }
            for (BannerControl* handle : handles)
                releaseControl(handle, ReleaseFrom::Export);
        }
        drainRetired();
        std::vector<std::shared_ptr<BannerControl>> alive;
        {
            std::lock_guard g(registryMutex);
            for (auto& entry : registry())
                alive.push_back(entry.second);
        }
        for (auto& c : alive) {
            stopWorker(*c);
            joinDecoder(*c);
        }
        for (auto& c : alive)
            if (c->worker.joinable() && c->worker.get_id() != std::this_thread::get_id())
                c->worker.join();
        std::vector<Orphan> parked;
        {
            std::lock_guard g(orphanMutex);
            parked.swap(orphans());
        }
        for (Orphan& o : parked)
            if (o.thread.joinable()) o.thread.join();
    }
};
UnloadGuard unloadGuard;

} // namespace

} // namespace billbrd
