// The testing variant's seams (billbrd32_testing.h) and the hooks they drive. Compiled only
// into libbillbrd32_testing.so.
#include "billbrd32_testing.h"

#include "bannercontrol.h"
#include "hooks.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace billbrd::hooks {

namespace {

std::mutex overrideMutex;
// While set, this replaces the real host address. The worker treats an empty string as no address
// at all.
std::optional<std::string> hostOverride;
// Stored as given; timeDivisor raises zero or negative values to 1, so a scaled time is never
// divided by zero.
std::atomic<int> divisor{1};
std::atomic<int> resolverDelay{0};
std::atomic<int> workerHold{0};
// lookupHost's Waiting guard raises this while it polls a lookup and lowers it afterwards.
std::atomic<int> lookupsWaiting{0};
std::atomic<int> windowMs{0};
std::atomic<int> totalMs{0};

std::mutex frameMutex;
std::condition_variable frameWake;
// The hold flags and counts are read and written only under frameMutex, which also guards waits on
// frameWake.
bool holdingFrames = false;
int framesHeld = 0;
bool holdingDecodes = false;
int decodesHeld = 0;

} // namespace

int timeDivisor() {
    return std::max(1, divisor.load());
}

std::optional<std::string> hostAddress() {
    std::lock_guard g(overrideMutex);
    return hostOverride;
}

int resolverDelayMs() {
    return resolverDelay.load();
}

void lookupWaiting(int delta) {
    lookupsWaiting += delta;
}

int takeWorkerHold() {
    // The exchange makes a hold apply to the next caller only; every later call gets 0 until a
    // test sets it again.
    return workerHold.exchange(0);
}

int transferWindowMs() {
    return windowMs.load();
}

int transferTotalMs() {
    return totalMs.load();
}

namespace {
// A thread of the control stops here while the test holds it (and the control runs), counted in
// `held` so that the test can wait for it.
void waitWhileHeld(const bool& holding, int& held, BannerControl& c) {
    std::unique_lock lk(frameMutex);
    // The flag is tested under the lock, so a thread that finds no hold is never counted.
    if (!holding) return;
    ++held;
    frameWake.notify_all();
    // The wait polls in 20 ms steps, so a cleared running flag ends the hold even without a
    // notification.
    while (holding && c.running.load())
        frameWake.wait_for(lk, std::chrono::milliseconds(20));
    --held;
}

void setHold(bool& holding, int32_t hold) {
    {
        std::lock_guard g(frameMutex);
        // The flag changes under the lock and the notification follows it, so held threads re-test
        // it promptly.
        holding = hold != 0;
    }
    frameWake.notify_all();
}
} // namespace

void midFrame(BannerControl& c) {
    waitWhileHeld(holdingFrames, framesHeld, c);
}

void beforeDecode(BannerControl& c) {
    waitWhileHeld(holdingDecodes, decodesHeld, c);
}

} // namespace billbrd::hooks

using namespace billbrd;

extern "C" {

BILLBRD32_API void billbrd32_test_set_host_address(const char* address) {
    std::lock_guard g(hooks::overrideMutex);
    if (address)
        hooks::hostOverride = std::string(address);
    else
        hooks::hostOverride.reset();
}

BILLBRD32_API void billbrd32_test_set_time_divisor(int32_t d) {
    hooks::divisor = d;
}

BILLBRD32_API int32_t billbrd32_test_live_workers(void) {
    return liveWorkers.load();
}

BILLBRD32_API void billbrd32_test_set_resolver_delay(int32_t ms) {
    // Negative delays become 0, which means a finished lookup is reported at once.
    hooks::resolverDelay = std::max(0, ms);
}

BILLBRD32_API int32_t billbrd32_test_lookups_waiting(void) {
    return hooks::lookupsWaiting.load();
}

BILLBRD32_API void billbrd32_test_hold_next_worker(int32_t ms) {
    hooks::workerHold = std::max(0, ms);
}

BILLBRD32_API void billbrd32_test_set_transfer_limits(int32_t windowMs, int32_t totalMs) {
    hooks::windowMs = std::max(0, windowMs);
    hooks::totalMs = std::max(0, totalMs);
}

BILLBRD32_API void billbrd32_test_hold_frames(int32_t hold) {
    hooks::setHold(hooks::holdingFrames, hold);
}

BILLBRD32_API int32_t billbrd32_test_frames_held(void) {
    std::lock_guard g(hooks::frameMutex);
    return hooks::framesHeld;
}

// -1 stands for a handle that findControl does not know.
BILLBRD32_API int32_t billbrd32_test_frames_advanced(BannerControl* handle) {
    auto c = findControl(handle);
    return c ? c->framesAdvanced.load() : -1;
}

BILLBRD32_API int32_t billbrd32_test_frames_drawn(BannerControl* handle) {
    auto c = findControl(handle);
    return c ? c->framesDrawn.load() : -1;
}

BILLBRD32_API void billbrd32_test_hold_decoding(int32_t hold) {
    hooks::setHold(hooks::holdingDecodes, hold);
}

BILLBRD32_API int32_t billbrd32_test_decodes_held(void) {
    std::lock_guard g(hooks::frameMutex);
    return hooks::decodesHeld;
}

BILLBRD32_API int32_t billbrd32_test_inserted_pending(BannerControl* handle) {
    auto c = findControl(handle);
    if (!c) return -1;
    std::lock_guard g(c->lock);
    int32_t pending = 0;
    for (const auto& entry : c->inserted)
        pending += entry->state != InsertedImage::Decode::Done;
    return pending;
}
}
