// The per-control worker: banner list, descriptions, downloads and animation. It never touches
// a widget: window moves, repaints, notifications and the visibility check are handed to the
// GUI thread as queued calls.
#include "bannercontrol.h"

#include "billbrd32_testing.h"
#include "http.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <arpa/inet.h>
#include <cerrno>
#include <netdb.h>
#include <optional>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace billbrd {

namespace {

std::mutex hostOverrideMutex;
std::optional<std::string> hostOverride;
std::atomic<int> divisor{1};

using Control = std::shared_ptr<BannerControl>;

template <class F> void onGui(const Control& c, F f) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    std::weak_ptr<BannerControl> weak = c;
    QMetaObject::invokeMethod(
        app,
        [weak, f = std::move(f)]() mutable {
            if (auto c = weak.lock()) f(*c);
        },
        Qt::QueuedConnection);
}

int64_t scaled(int64_t ms) {
    return ms / timeDivisor();
}

// Sleeps up to ms, waking at once when release clears the running flag. Returns running.
bool sleepFor(BannerControl& c, int64_t ms) {
    if (ms <= 0) return c.running.load();
    std::unique_lock lk(c.wakeMutex);
    c.wake.wait_for(lk, std::chrono::milliseconds(ms), [&] { return !c.running.load(); });
    return c.running.load();
}

void setState(const Control& c, int32_t s) {
    c->state = s;
    onGui(c, [s](BannerControl& c) {
        if (c.parent)
            QCoreApplication::postEvent(c.parent, new BillbrdMessageEvent(AdStateMessage, s, 0));
    });
}

void moveWindow(const Control& c, int x, int y, int w, int h) {
    onGui(c, [x, y, w, h](BannerControl& c) {
        if (c.window) {
            c.window->setGeometry(widgetRect(x, y, w, h));
            c.window->update();
        }
    });
}

void prepareToShow(const Control& c, GifImage& img) {
    int x, y;
    {
        std::lock_guard g(c->lock);
        if (!c->hasHeader || c->headerWidth != img.width || c->headerHeight != img.height) {
            c->canvas = QImage(img.width, img.height, QImage::Format_RGB32);
            c->canvas.fill(Qt::white);
            c->palette.fill(0, 256);
            c->hasHeader = true;
            c->headerWidth = img.width;
            c->headerHeight = img.height;
        }
        gifAdvance(img, processClock());
        c->imageWidth = img.width;
        c->imageHeight = img.height;
        c->imageStride = gifStride(img.width);
        c->right = rectEdge(c->left, img.width);
        c->bottom = rectEdge(c->top, img.height);
        c->windowCollapsed = img.width == 0 || img.height == 0;
        x = c->left;
        y = c->top;
    }
    moveWindow(c, x, y, img.width, img.height);
}

// Caller holds the lock.
void paintNextFrameLocked(const Control& c, GifImage& img) {
    const uint8_t* buf = gifAdvance(img, processClock());
    const int w = img.width, h = img.height, stride = gifStride(w);
    if (w <= 0 || h <= 0 || c->canvas.isNull()) return;
    const uint8_t* rgb = buf + size_t(stride) * h;
    for (int i = 0; i < 256; ++i)
        c->palette[i] = qRgb(rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]);
    QImage frame(buf, w, h, stride, QImage::Format_Indexed8);
    frame.setColorTable(c->palette);
    QPainter p(&c->canvas);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, frame);
    p.end();
    onGui(c, [w, h](BannerControl& c) {
        if (c.window) c.window->repaint(0, 0, w, h);
    });
}

void paintNextFrame(const Control& c, GifImage& img) {
    std::lock_guard g(c->lock);
    paintNextFrameLocked(c, img);
}

// Runs on the GUI thread: the banner counts as visible when each of its four probe points is
// on a screen and the topmost widget there is the banner window itself.
bool bannerVisible(BannerControl& c, int w, int h) {
    QWidget* win = c.window;
    if (!win || !win->isVisible() || win->window()->isMinimized()) return false;
    // Probes stay inside the banner, so one narrower than ten pixels can still count as seen.
    const int l = std::min(5, w - 1), t = std::min(5, h - 1);
    const int r = std::max(l, w - 5), b = std::max(t, h - 5);
    const QPoint probes[4] = {{l, t}, {r, t}, {l, b}, {r, b}};
    for (const QPoint& p : probes) {
        const QPoint g = win->mapToGlobal(p);
        if (!QGuiApplication::screenAt(g) || QApplication::widgetAt(g) != win) return false;
    }
    return true;
}

// Asks the GUI thread and waits a bounded time; no answer (GUI busy, release under way) counts
// as visible so the display time still runs out.
bool checkVisible(const Control& c) {
    int w, h;
    {
        std::lock_guard g(c->lock);
        w = c->imageWidth;
        h = c->imageHeight;
    }
    uint64_t ticket;
    {
        std::lock_guard g(c->wakeMutex);
        ticket = ++c->visibilityAsked;
    }
    onGui(c, [ticket, w, h](BannerControl& c) {
        bool v = bannerVisible(c, w, h);
        {
            std::lock_guard g(c.wakeMutex);
            c.visibilityAnswered = ticket;
            c.visibilityResult = v;
        }
        c.wake.notify_all();
    });
    std::unique_lock lk(c->wakeMutex);
    bool answered = c->wake.wait_for(lk, std::chrono::milliseconds(500), [&] {
        return c->visibilityAnswered >= ticket || !c->running.load();
    });
    return answered && c->visibilityAnswered >= ticket ? c->visibilityResult : true;
}

std::optional<std::string> hostAddress() {
    {
        std::lock_guard g(hostOverrideMutex);
        if (hostOverride) {
            if (hostOverride->empty()) return std::nullopt;
            return *hostOverride;
        }
    }
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return std::nullopt;
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    addrinfo* res = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &res) != 0 || !res) return std::nullopt;
    char dotted[INET_ADDRSTRLEN] = {};
    auto* sin = reinterpret_cast<sockaddr_in*>(res->ai_addr);
    const char* ok = inet_ntop(AF_INET, &sin->sin_addr, dotted, sizeof dotted);
    freeaddrinfo(res);
    if (!ok) return std::nullopt;
    return std::string(dotted);
}

uint32_t listRequest(const Control& c) {
    if (!computerLooksOnline()) {
        setState(c, 3);
        return 0;
    }
    setState(c, 1);
    std::vector<uint8_t> page;
    httpFetch(requestAddress(c->server, listRequestPath(c->clientId, c->language, tickCount())),
              FetchKind::ReplyPage, c->running, page);
    ParsedReply r = parseReply(page.data(), page.size());
    if (r.number > 0) {
        c->count = r.number;
        setState(c, 2);
        return r.number;
    }
    setState(c, 3);
    c->count = 0;
    return 0;
}

// Returns the display time in seconds, 0 when there is nothing to show.
uint32_t descriptionRequest(const Control& c, uint32_t index) {
    if (!computerLooksOnline()) return 0;
    std::vector<uint8_t> page;
    httpFetch(requestAddress(c->server, descriptionRequestPath(c->clientId, c->language, int(index),
                                                               tickCount())),
              FetchKind::ReplyPage, c->running, page);
    ParsedReply r = parseReply(page.data(), page.size());
    {
        std::lock_guard g(c->lock);
        copyField(c->reply.image, kAddressCapacity, r.image.data(), r.image.size());
        copyField(c->reply.link, kAddressCapacity, r.link.data(), r.link.size());
    }
    if (r.number == 0) return 0;
    // An update offer is never fetched, saved or started.
    if (isUpdateOffer(r.image)) return 1;
    std::vector<uint8_t> bytes;
    const std::string url = resolveImageAddress(c->server, r.image);
    if (url.empty() || !httpFetch(url, FetchKind::Image, c->running, bytes)) {
        setState(c, 3);
        return 0;
    }
    auto img = gifDecode(bytes.data(), bytes.size());
    if (!img) return 0;
    std::lock_guard g(c->lock);
    c->current = std::move(img);
    return r.number;
}

// Banner numbers stay unsigned: a server may announce any 32-bit count.
uint32_t randomIndex(uint32_t count) {
    return count ? tickCount() % count + 1 : 0;
}

uint32_t nextBanner(uint32_t index, uint32_t count) {
    return index >= count ? 1 : index + 1;
}

void showBanner(const Control& c, int64_t displayMs) {
    GifImage& img = *c->current;
    prepareToShow(c, img);
    int64_t displayStart = processClock();
    while (c->running) {
        int64_t remaining = gifRemaining(img, processClock());
        if (remaining == 0) {
            paintNextFrame(c, img);
            if (processClock() - displayStart >= displayMs) return;
            // Frames without a delay would otherwise be repainted in a tight loop.
            const int32_t delay =
                img.frames.empty() ? 0 : img.frames[size_t(img.currentFrame)].delay;
            if (delay <= 0 && !sleepFor(*c, std::min<int64_t>(100, displayMs))) return;
            continue;
        }
        if (!checkVisible(c)) displayStart += remaining;
        if (!sleepFor(*c, remaining)) return;
    }
}

// Shows an image for the 30 s fallback period, painting frames as they fall due.
void showFallback(const Control& c, GifImage& img) {
    prepareToShow(c, img);
    const int64_t start = processClock();
    const int64_t period = scaled(30000);
    while (c->running && processClock() - start < period) {
        {
            std::lock_guard g(c->lock);
            if (gifRemaining(img, processClock()) == 0) paintNextFrameLocked(c, img);
        }
        sleepFor(*c, 50);
    }
}

void lowerPriority() {
    const id_t tid = id_t(syscall(SYS_gettid));
    errno = 0;
    int nice = getpriority(PRIO_PROCESS, tid);
    if (errno == 0) setpriority(PRIO_PROCESS, tid, std::min(nice + 2, 19));
}

} // namespace

int timeDivisor() {
    return std::max(1, divisor.load());
}

bool computerLooksOnline() {
    auto address = hostAddress();
    return !address || !isOfflineAddress(*address);
}

namespace {

void runWorker(const Control& c) {
    lowerPriority();
    uint32_t count = listRequest(c);
    uint32_t index = randomIndex(count);
    int64_t lastList = processClock();

    while (c->running) {
        if (c->state == 2) {
            uint32_t seconds = descriptionRequest(c, index);
            const uint32_t bannerCount = c->count;
            if (seconds == 0) {
                setState(c, 3);
                sleepFor(*c, scaled(500));
            } else if (!c->current) {
                index = nextBanner(index, bannerCount);
                sleepFor(*c, scaled(100)); // keeps a misbehaving server from a request storm
                continue;
            } else {
                showBanner(c, scaled(int64_t(seconds) * 1000));
                index = nextBanner(index, bannerCount);
            }
        }
        if (!c->running) break;
        if (c->state != 2) {
            GifImage* insertedImage = nullptr;
            {
                std::lock_guard g(c->lock);
                if (!c->inserted.empty()) {
                    if (index >= c->inserted.size()) index = 0;
                    insertedImage = c->inserted[size_t(index)].get();
                    const char* link = insertedImage->link;
                    copyField(c->reply.link, kAddressCapacity, link, strnlen(link, 255));
                }
            }
            if (insertedImage) {
                showFallback(c, *insertedImage);
                std::lock_guard g(c->lock);
                index = c->inserted.empty() ? 0 : uint32_t((index + 1) % c->inserted.size());
            } else if (c->current) {
                showFallback(c, *c->current);
            } else {
                bool collapse;
                {
                    std::lock_guard g(c->lock);
                    collapse = !c->windowCollapsed;
                    c->windowCollapsed = true;
                }
                if (collapse) moveWindow(c, 0, 0, 0, 0);
            }
            if (c->running && processClock() - lastList > scaled(30000)) {
                count = listRequest(c);
                if (count > 0)
                    index = randomIndex(count);
                else
                    sleepFor(*c, scaled(500));
                lastList = processClock();
            }
        }
        sleepFor(*c, scaled(500));
    }
}

} // namespace

void workerMain(Control c) {
    try {
        runWorker(c);
    } catch (const std::exception&) {
        // Out of memory somewhere in a pass: the banner stops, the host program goes on.
    }

    --liveWorkers;
    {
        std::lock_guard g(c->wakeMutex);
        c->done = true;
    }
    c->wake.notify_all();
}

} // namespace billbrd

extern "C" {

BILLBRD32_API void billbrd32_test_set_host_address(const char* address) {
    std::lock_guard g(billbrd::hostOverrideMutex);
    if (address)
        billbrd::hostOverride = std::string(address);
    else
        billbrd::hostOverride.reset();
}

BILLBRD32_API void billbrd32_test_set_time_divisor(int32_t d) {
    billbrd::divisor = d;
}

BILLBRD32_API int32_t billbrd32_test_live_workers(void) {
    return billbrd::liveWorkers.load();
}
}
