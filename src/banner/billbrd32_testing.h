// Seams for the library's own tests; not part of the host interface. Only the testing variant
// of the library (libbillbrd32_testing.so, never installed in the program folder) exports them.
#pragma once

#include "billbrd32.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Replaces the host-address lookup of the online check: a dotted address, "" for a failed
   lookup, or null to go back to the real lookup. */
BILLBRD32_API void billbrd32_test_set_host_address(const char* address);

/* Divides the worker's own waits (display time, 30 s fallback and retry, 500 ms pauses) by
   divisor; frame delays are unchanged. 1 restores normal timing. */
BILLBRD32_API void billbrd32_test_set_time_divisor(int32_t divisor);

/* Number of worker threads that have not yet finished. */
BILLBRD32_API int32_t billbrd32_test_live_workers(void);

/* Name lookups (the online check's and the server's) answer no earlier than ms after they
   start, the way a slow name server would; 0 restores the system's timing. */
BILLBRD32_API void billbrd32_test_set_resolver_delay(int32_t ms);

/* Name lookups of workers waiting for an answer right now. */
BILLBRD32_API int32_t billbrd32_test_lookups_waiting(void);

/* The next online check of the next worker blocks for ms without noticing release: a step
   that cannot be interrupted, to exercise the release time-out. */
BILLBRD32_API void billbrd32_test_hold_next_worker(int32_t ms);

/* A transfer moving fewer than 1024 bytes in windowMs is dropped, and one reply takes at most
   totalMs. 0, 0 restores the normal 10 s and 30 s. */
BILLBRD32_API void billbrd32_test_set_transfer_limits(int32_t windowMs, int32_t totalMs);

/* While held, workers stop halfway through converting a frame (outside the control's lock). */
BILLBRD32_API void billbrd32_test_hold_frames(int32_t hold);

/* Number of workers stopped by billbrd32_test_hold_frames right now. */
BILLBRD32_API int32_t billbrd32_test_frames_held(void);

/* While held, inserted images wait before they are decoded (until held no more, or their
   control is released). */
BILLBRD32_API void billbrd32_test_hold_decoding(int32_t hold);

/* Number of inserted images waiting to be decoded because of billbrd32_test_hold_decoding. */
BILLBRD32_API int32_t billbrd32_test_decodes_held(void);

/* Inserted images of the control not yet decoded; -1 for an unknown handle. */
BILLBRD32_API int32_t billbrd32_test_inserted_pending(BannerControl* control);

/* Frames the control's worker has advanced to, and of those drawn into its canvas, so far;
   -1 for an unknown handle. */
BILLBRD32_API int32_t billbrd32_test_frames_advanced(BannerControl* control);
BILLBRD32_API int32_t billbrd32_test_frames_drawn(BannerControl* control);

#ifdef __cplusplus
}
#endif
