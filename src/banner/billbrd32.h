// Billbrd32: animated banner windows for a host program.
//
// A plain function library: every export is extern "C", takes and returns 32-bit integers,
// NUL-terminated 8-bit strings and an opaque control handle, and never throws.
//
// Window handles: the host's "window" is a QWidget*, passed as an opaque pointer. The banner
// window is a child QWidget of it, created by AdCreateControl. Call the exports on the host's
// GUI thread; the host must be a QApplication. Called from another thread, AdShowWindow and
// AdMoveWindow do nothing and return 0, and AdReleaseControl leaves the window's removal to the
// GUI thread: it goes at the thread's next pass of its event loop, or at once when the library
// is unloaded on the GUI thread before that.
//
// State notifications: every state change made by the control's worker reaches the parent
// widget later, from the GUI thread's event loop, as a BillbrdMessageEvent (below) whose type()
// is BillbrdMessageEvent::EventType, i.e. QEvent::User + 1124 (2124). It carries message() ==
// 1124, wParam() == the new state and lParam() == 0. Check type() and use static_cast; the
// event class is header-only. None arrives after AdReleaseControl.
//
// Configuration: the banner server is read from KORVELHTML_BANNER_SERVER ("host" or
// "host:port") when a control is created. Without it the
// server is 127.0.0.1, so nothing leaves this computer unless a user sets it. The default link
// of inserted images is "http://<server>/". A click opens the current link only when it is an
// http:// or https:// address.
#pragma once

#include <stdint.h>

#define BILLBRD32_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

typedef struct BannerControl BannerControl; /* opaque: owned by the library */

enum {
    AdStateRequesting = 1, /* asking the banner server for its banner list */
    AdStateOnline = 2,     /* the server announced one or more banners */
    AdStateOffline = 3     /* offline, no answer, no banners, or a failed fetch */
};

enum { AdStateMessage = 1124 }; /* message number of state notifications */

/* 20000001 */
BILLBRD32_API int32_t AdGetVersion(void);

/* Creates a banner window at x, y (parent client coordinates), at least 1 x 1 pixels, and
   starts its worker. clientId: at most 255 bytes are kept; requests carry it percent-encoded
   where the request line needs it, so the server decodes it unchanged. parent: QWidget*; a child
   window needs one, so with a null parent the control runs without a window. Returns null when
   called without a QApplication or off its GUI thread. */
BILLBRD32_API BannerControl* AdCreateControl(const char* clientId, void* parent, int32_t x,
                                             int32_t y, int32_t width, int32_t height);

/* Show commands follow the usual window show codes: 0 hides, 2, 6, 7 and 11 (minimise
   variants) hide as well, every other code shows. Returns 1 when the banner window was
   shown before (its own flag, even while the host is hidden), otherwise 0. */
BILLBRD32_API int32_t AdShowWindow(BannerControl* control, int32_t showCommand);

/* Moves and sizes the banner window (a negative size counts as 0); returns 1, or 0 for an
   unknown handle. */
BILLBRD32_API int32_t AdMoveWindow(BannerControl* control, int32_t x, int32_t y, int32_t width,
                                   int32_t height, int32_t repaint);

/* Adds a GIF shown while the server has no banners for us. link may be null (the banner
   network's default address); at most 255 bytes are kept. At most 256 images. 1 or 0.
   The answer comes from the file's structure; the frames are decoded afterwards on a thread of
   the control, so the call returns without decoding (the data is copied; the caller keeps its
   buffer). Banner-sized ceilings: a canvas wider or taller than 2048 pixels is refused, and so
   is an image whose decoded frames, or its file when that is larger, would take the control
   past 32 MB (inserted images and the downloaded banner together); a file above 32 MB is
   refused without being read. */
BILLBRD32_API int32_t AdInsertGIF(BannerControl* control, const char* path, const char* link);
BILLBRD32_API int32_t AdInsertGIFFromMemory(BannerControl* control, const void* data,
                                            int32_t length, const char* link);

BILLBRD32_API int32_t AdGetState(BannerControl* control);
BILLBRD32_API uint32_t AdGetCount(BannerControl* control);

/* Stops the worker (waiting at most about 5 s), frees the control, gives its memory back to
   the system and destroys its window. The handle must not be used afterwards. Returns 1.
   A worker that could not stop in time finishes on its own; unloading the library waits for
   it, so the library may be unloaded right after release, from any thread. Unloaded on another
   thread after a release off the GUI thread, the library waits up to 5 s for the GUI thread to
   remove the window; unload on the GUI thread to need no wait. */
BILLBRD32_API int32_t AdReleaseControl(BannerControl* control);

#ifdef __cplusplus
}

#include <QtCore/QEvent>

class BillbrdMessageEvent : public QEvent {
public:
    static constexpr QEvent::Type EventType = QEvent::Type(int(QEvent::User) + int(AdStateMessage));

    BillbrdMessageEvent(int32_t message, intptr_t wParam, intptr_t lParam)
        : QEvent(EventType), m_message(message), m_wParam(wParam), m_lParam(lParam) {}
    BillbrdMessageEvent* clone() const override { return new BillbrdMessageEvent(*this); }

    int32_t message() const { return m_message; }
    intptr_t wParam() const { return m_wParam; }
    intptr_t lParam() const { return m_lParam; }

private:
    int32_t m_message;
    intptr_t m_wParam;
    intptr_t m_lParam;
};
#endif
