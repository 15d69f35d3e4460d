// Seams for the library's own tests; not part of the host interface.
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

#ifdef __cplusplus
}
#endif
