// Points where the library's own tests steer it. In the shipped library every hook is a
// constant the compiler folds away; only the testing variant (BILLBRD32_TESTING) can change them,
// through the functions of billbrd32_testing.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct BannerControl;

namespace billbrd::hooks {

#ifdef BILLBRD32_TESTING
// The worker's own waits are divided by this (frame delays are not).
int timeDivisor();
// Replaces the online check's host-address lookup: a dotted address, or "" for a failed lookup.
std::optional<std::string> hostAddress();
// Name lookups do not complete before this many milliseconds (0: as the system answers).
int resolverDelayMs();
// Counts the lookups a worker is waiting for.
void lookupWaiting(int delta);
// Milliseconds the next online check of a worker blocks without noticing release; taken once.
int takeWorkerHold();
// Transfer limits: too slow when fewer than minBytes move in windowMs; a reply takes at most
// totalMs. Zeros mean the normal limits.
int transferWindowMs();
int transferTotalMs();
// Called by the worker halfway through converting a frame, outside the control's lock; waits
// while the tests hold frames back.
void midFrame(BannerControl& control);
// Called before an inserted image is decoded; waits while the tests hold decoding back.
void beforeDecode(BannerControl& control);
#else
constexpr int timeDivisor() {
    return 1;
}
inline std::optional<std::string> hostAddress() {
    return std::nullopt;
}
constexpr int resolverDelayMs() {
    return 0;
}
inline void lookupWaiting(int) {}
constexpr int takeWorkerHold() {
    return 0;
}
constexpr int transferWindowMs() {
    return 0;
}
constexpr int transferTotalMs() {
    return 0;
}
inline void midFrame(BannerControl&) {}
inline void beforeDecode(BannerControl&) {}
#endif

} // namespace billbrd::hooks
