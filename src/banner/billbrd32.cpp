// The nine exports. Every one checks its handle against the live controls, so a stale or
// foreign handle gets 0 instead of a crash.
#include "billbrd32.h"

#include "bannercontrol.h"

#include <QWidget>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

using namespace billbrd;

namespace {
// A file larger than the frames a control may hold is refused before it is read: reading and
// decoding it would hold up the host's GUI thread for nothing.
constexpr off_t kMaxFileBytes = off_t(kMaxFrameBytes);
} // namespace

extern "C" {

BILLBRD32_API int32_t AdGetVersion(void) {
    return 20000001;
}

BILLBRD32_API BannerControl* AdCreateControl(const char* clientId, void* parent, int32_t x,
                                             int32_t y, int32_t width, int32_t height) {
    try {
        return createControl(clientId, static_cast<QWidget*>(parent), x, y, width, height);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

BILLBRD32_API int32_t AdShowWindow(BannerControl* handle, int32_t showCommand) {
    auto c = findControl(handle);
    if (!c || !c->window || !onGuiThread()) return 0;
    // Widgets are only touched on the GUI thread, so no lock is needed here. The result is the
    // window's own visible flag, which a hidden host leaves set.
    const bool wasVisible = !c->window->isHidden();
    const bool hide = showCommand == 0 || showCommand == 2 || showCommand == 6 ||
                      showCommand == 7 || showCommand == 11;
    c->window->setVisible(!hide);
    return wasVisible ? 1 : 0;
}

BILLBRD32_API int32_t AdMoveWindow(BannerControl* handle, int32_t x, int32_t y, int32_t width,
                                   int32_t height, int32_t repaint) {
    auto c = findControl(handle);
    if (!c || !c->window || !onGuiThread()) return 0;
    {
        std::lock_guard g(c->lock);
        c->left = x;
        c->top = y;
        c->right = rectEdge(x, width);
        c->bottom = rectEdge(y, height);
        c->windowCollapsed = width <= 0 || height <= 0;
    }
    c->window->setGeometry(widgetRect(x, y, width, height));
    if (repaint) c->window->update();
    return 1;
}

BILLBRD32_API int32_t AdInsertGIFFromMemory(BannerControl* handle, const void* data, int32_t length,
                                            const char* link) {
    auto c = findControl(handle);
    if (!c || !data || length <= 0) return 0;
    int64_t budget;
    {
        std::lock_guard g(c->lock);
        if (c->inserted.size() >= 256) return 0;
        budget = kMaxFrameBytes - heldFrameBytes(*c, true);
    }
    // Decoding needs no lock; only the list is shared with the worker. Frames beyond what the
    // control may still hold are refused like bad data.
    auto img =
        gifDecode(static_cast<const uint8_t*>(data), size_t(length), std::max<int64_t>(budget, 0));
    if (!img) return 0;
    if (link)
        copyField(img->link, sizeof img->link, link, strnlen(link, 255));
    else
        copyField(img->link, sizeof img->link, c->defaultLink.data(), c->defaultLink.size());
    std::lock_guard g(c->lock);
    if (c->inserted.size() >= 256 || heldFrameBytes(*c, true) + img->frameBytes() > kMaxFrameBytes)
        return 0;
    try {
        c->inserted.push_back(std::move(img));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

BILLBRD32_API int32_t AdInsertGIF(BannerControl* handle, const char* path, const char* link) {
    if (!findControl(handle) || !path) return 0;
    // Only regular files: opening a pipe or a device could block the host's GUI thread.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return 0;
    std::vector<uint8_t> bytes;
    struct stat st = {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        st.st_size <= kMaxFileBytes) {
        try {
            bytes.resize(size_t(st.st_size));
        } catch (const std::bad_alloc&) {
            ::close(fd);
            return 0;
        }
        size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += size_t(n);
        }
        bytes.resize(got);
    }
    ::close(fd);
    if (bytes.empty()) return 0;
    return AdInsertGIFFromMemory(handle, bytes.data(), int32_t(bytes.size()), link);
}

BILLBRD32_API int32_t AdGetState(BannerControl* handle) {
    auto c = findControl(handle);
    return c ? c->state.load() : 0;
}

BILLBRD32_API uint32_t AdGetCount(BannerControl* handle) {
    auto c = findControl(handle);
    return c ? c->count.load() : 0;
}

BILLBRD32_API int32_t AdReleaseControl(BannerControl* handle) {
    releaseControl(handle, ReleaseFrom::Export);
    return 1;
}
}
