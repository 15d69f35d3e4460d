// The per-control worker: banner list, descriptions, downloads and animation. It never touches
// a widget: window moves, repaints, notifications and the visibility check are handed to the
// GUI thread as queued calls.
#include "bannercontrol.h"

#include "billbrd32.h"
#include "hooks.h"
#include "http.h"
#include "resolver.h"

#include <QApplication>
#include <QScreen>
#include <cerrno>
#include <netdb.h>
#include <optional>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace billbrd {

namespace {

using Control = std::shared_ptr<BannerControl>;

// A description round that shows nothing counts as nothing received; a round is the announced
// banner count, but no more than this many requests.
constexpr uint32_t kMaxRound = 32;

template <class F> void onGui(const Control& c, F f) {
    std::lock_guard g(c->dispatchMutex);
    if (!c->dispatcher) return;
    std::weak_ptr<BannerControl> weak = c;
    QMetaObject::invokeMethod(
        c->dispatcher,
        [weak, f = std::move(f)]() mutable {
            if (auto c = weak.lock()) f(*c);
        },
        Qt::QueuedConnection);
}

int64_t scaled(int64_t ms) {
    return ms / std::max(1, hooks::timeDivisor());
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
    // Delivered from the queued call rather than posted on its own, so no event object of this
    // library is left in the host's queue once the control is released.
    onGui(c, [s](BannerControl& c) {
        if (!c.parent) return;
        BillbrdMessageEvent message(AdStateMessage, s, 0);
        QCoreApplication::sendEvent(c.parent, &message);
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

void requestRepaint(const Control& c) {
    if (c->repaintQueued.exchange(true)) return;
    onGui(c, [](BannerControl& c) {
        // The paint lets the worker go on once it has let go of the frame (BannerWindow), so
        // the worker never draws into a picture a paint holds; a banner with nothing on the
        // screen to paint lets it go on at once.
        if (c.window && c.window->isVisible() && !c.window->visibleRegion().isEmpty()) {
            c.window->update();
            return;
        }
        repaintDone(c);
    });
}

void prepareToShow(const Control& c, GifImage& img) {
    bool sameSize, collapsed;
    {
        std::lock_guard g(c->lock);
        sameSize = c->hasHeader && c->headerWidth == img.width && c->headerHeight == img.height;
        collapsed = c->windowCollapsed;
    }
    c->frameOwed = false; // a frame of the image shown before
    // An image of the size already set up needs nothing more; only a banner window collapsed
    // for lack of anything to show gets its size back.
    if (sameSize && !collapsed) return;
    QImage fresh;
    if (!sameSize) {
        fresh = canvasImage(img.width, img.height);
        fresh.fill(Qt::white);
    }
    int x, y;
    {
        std::lock_guard g(c->lock);
        if (!sameSize) {
            c->canvas.swap(fresh);
            c->hasHeader = true;
            c->headerWidth = img.width;
            c->headerHeight = img.height;
        }
        c->imageWidth = img.width;
        c->imageHeight = img.height;
        c->imageStride = gifStride(img.width);
        c->right = rectEdge(c->left, img.width);
        c->bottom = rectEdge(c->top, img.height);
        c->windowCollapsed = img.width == 0 || img.height == 0;
        x = c->left;
        y = c->top;
    }
    if (!sameSize) gifAdvance(img, processClock());
    moveWindow(c, x, y, img.width, img.height);
}

// Draws the image's rendered frame into the canvas. The image belongs to this worker, so
// converting needs no lock; the finished picture is swapped in under it. While the GUI has not
// yet taken up the previous picture the frame is owed instead: a GUI that falls behind sees the
// newest frame when it catches up, and the worker spends no time on frames nobody would see.
void drawFrame(const Control& c, GifImage& img) {
    const int w = img.width, h = img.height, stride = gifStride(w);
    if (w <= 0 || h <= 0 || img.render.empty()) return;
    if (c->repaintQueued) {
        c->frameOwed = true;
        return;
    }
    c->frameOwed = false;
    const uint8_t* buf = img.render.data();
    const uint8_t* rgb = buf + size_t(stride) * size_t(h);
    QRgb palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = qRgb(rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]);
    // A picture a paint still holds is left to it rather than copied.
    if (c->back.width() != w || c->back.height() != h || !c->back.isDetached())
        c->back = canvasImage(w, h);
    if (c->back.isNull()) return;
    uchar* bits = c->back.bits();
    const qsizetype line = c->back.bytesPerLine();
    for (int y = 0; y < h; ++y) {
        if (y == h / 2) hooks::midFrame(*c);
        const uint8_t* s = buf + size_t(y) * size_t(stride);
        auto* d = reinterpret_cast<QRgb*>(bits + y * line);
        for (int x = 0; x < w; ++x)
            d[x] = palette[s[x]];
    }
    {
        std::lock_guard g(c->lock);
        c->canvas.swap(c->back);
    }
    ++c->framesDrawn;
    requestRepaint(c);
}

// Advances the image and draws the new frame.
void paintNextFrame(const Control& c, GifImage& img) {
    gifAdvance(img, processClock());
    ++c->framesAdvanced;
    drawFrame(c, img);
}

// Sleeps up to ms like sleepFor, drawing an owed frame as soon as the GUI has caught up.
bool sleepDrawing(const Control& c, GifImage& img, int64_t ms) {
    const int64_t end = processClock() + ms;
    for (;;) {
        const int64_t left = end - processClock();
        if (left <= 0) return c->running.load();
        {
            std::unique_lock lk(c->wakeMutex);
            c->wake.wait_for(lk, std::chrono::milliseconds(left), [&] {
                return !c->running.load() || (c->frameOwed && !c->repaintQueued);
            });
        }
        if (!c->running) return false;
        if (c->frameOwed && !c->repaintQueued) drawFrame(c, img);
    }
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

// Asks the GUI thread and waits a bounded time. A banner is seen only when the GUI says so: no
// answer (GUI busy, release under way) counts as not visible.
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
    return answered && c->visibilityAnswered >= ticket && c->visibilityResult;
}

std::optional<std::string> hostAddress(const std::atomic<bool>& running) {
    if (auto overridden = hooks::hostAddress()) {
        if (overridden->empty()) return std::nullopt;
        return overridden;
    }
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return std::nullopt;
    auto addresses = lookupHost(name, AF_INET, running, 10000);
    if (!addresses || addresses->empty()) return std::nullopt;
    return addresses->front();
}

bool computerLooksOnline(const Control& c) {
    if (const int hold = hooks::takeWorkerHold())
        std::this_thread::sleep_for(std::chrono::milliseconds(hold));
    auto address = hostAddress(c->running);
    return !address || !isOfflineAddress(*address);
}

uint32_t listRequest(const Control& c) {
    if (!computerLooksOnline(c)) {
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
    if (!computerLooksOnline(c)) return 0;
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
    int64_t budget;
    {
        std::lock_guard g(c->lock);
        budget = kMaxFrameBytes - heldFrameBytes(*c, false);
    }
    auto img = gifDecode(bytes.data(), bytes.size(), std::max<int64_t>(budget, 0));
    bytes = {};
    if (!img) return 0;
    std::unique_ptr<GifImage> previous;
    {
        std::lock_guard g(c->lock);
        if (heldFrameBytes(*c, false) + img->frameBytes() > kMaxFrameBytes) return 0;
        previous = std::move(c->current);
        c->current = std::move(img);
    }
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
            if (delay <= 0 && !sleepDrawing(c, img, std::min<int64_t>(100, displayMs))) return;
            continue;
        }
        if (!checkVisible(c)) displayStart += remaining;
        if (!sleepDrawing(c, img, remaining)) return;
    }
}

// Shows an image for the 30 s fallback period, painting frames as they fall due.
void showFallback(const Control& c, GifImage& img) {
    prepareToShow(c, img);
    const int64_t start = processClock();
    const int64_t period = scaled(30000);
    while (c->running && processClock() - start < period) {
        if (gifRemaining(img, processClock()) == 0) paintNextFrame(c, img);
        sleepDrawing(c, img, 50);
    }
}

// Decodes an inserted image claimed by the caller (state Running) and publishes it. Only the
// control's lock is shared; the decode runs outside it.
void decodeInserted(BannerControl& c, InsertedImage& entry) {
    hooks::beforeDecode(c);
    auto img = gifDecode(entry.file.data(), size_t(entry.fileBytes));
    FrameStore file;
    {
        std::lock_guard g(c.lock);
        entry.image = std::move(img);
        file = std::move(entry.file); // freed outside the lock
        entry.state = InsertedImage::Decode::Done;
    }
    c.decoded.notify_all();
}

// An inserted image's frames for showing: decoded by the decoder thread (waiting for it when it
// is on this one), or here when it has not got to it. Null when decoding failed.
GifImage* insertedFrames(BannerControl& c, InsertedImage& entry) {
    {
        std::unique_lock lk(c.lock);
        c.decoded.wait(lk, [&] { return entry.state != InsertedImage::Decode::Running; });
        if (entry.state == InsertedImage::Decode::Done) return entry.image.get();
        entry.state = InsertedImage::Decode::Running;
    }
    decodeInserted(c, entry);
    std::lock_guard g(c.lock);
    return entry.image.get();
}

void lowerPriority() {
    const id_t tid = id_t(syscall(SYS_gettid));
    errno = 0;
    int nice = getpriority(PRIO_PROCESS, tid);
    if (errno == 0) setpriority(PRIO_PROCESS, tid, std::min(nice + 2, 19));
}

void runWorker(const Control& c) {
    lowerPriority();
    uint32_t count = listRequest(c);
    uint32_t index = randomIndex(count);
    int64_t lastList = processClock();
    uint32_t unshowable = 0; // descriptions in a row that gave nothing to show

    while (c->running) {
        if (c->state == 2) {
            uint32_t seconds = descriptionRequest(c, index);
            const uint32_t bannerCount = c->count;
            if (seconds > 0 && !c->current &&
                ++unshowable >= std::clamp<uint32_t>(bannerCount, 1, kMaxRound))
                seconds = 0; // a whole round of update offers: as if nothing had arrived
            if (seconds == 0) {
                unshowable = 0;
                setState(c, 3);
                sleepFor(*c, scaled(500));
            } else if (!c->current) {
                index = nextBanner(index, bannerCount);
                sleepFor(*c, scaled(100)); // keeps a misbehaving server from a request storm
                continue;
            } else {
                unshowable = 0;
                showBanner(c, scaled(int64_t(seconds) * 1000));
                index = nextBanner(index, bannerCount);
            }
        }
        if (!c->running) break;
        if (c->state != 2) {
            InsertedImage* entry = nullptr;
            {
                std::lock_guard g(c->lock);
                if (!c->inserted.empty()) {
                    if (index >= c->inserted.size()) index = 0;
                    entry = c->inserted[size_t(index)].get();
                }
            }
            if (entry) {
                if (GifImage* img = insertedFrames(*c, *entry)) {
                    {
                        std::lock_guard g(c->lock);
                        copyField(c->reply.link, kAddressCapacity, entry->link,
                                  strnlen(entry->link, 255));
                    }
                    showFallback(c, *img);
                }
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
    pthread_setname_np(pthread_self(), "billbrd32");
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

namespace {

InsertedImage* firstPending(BannerControl& c) {
    for (auto& entry : c.inserted)
        if (entry->state == InsertedImage::Decode::Pending) return entry.get();
    return nullptr;
}

} // namespace

void decoderMain(Control c) {
    pthread_setname_np(pthread_self(), "billbrd32 gif");
    lowerPriority();
    for (;;) {
        InsertedImage* next = nullptr;
        {
            std::unique_lock lk(c->lock);
            c->decoded.wait(lk, [&] {
                next = firstPending(*c);
                return next || !c->running;
            });
            if (!c->running) return;
            next->state = InsertedImage::Decode::Running;
        }
        decodeInserted(*c, *next);
    }
}

void joinDecoder(BannerControl& c) {
    // Taking the lock once makes sure the decoder sees the cleared running flag: it is either
    // about to test it or already waiting for this notification.
    { std::lock_guard g(c.lock); }
    c.decoded.notify_all();
    if (c.decoder.joinable()) c.decoder.join();
}

} // namespace billbrd
