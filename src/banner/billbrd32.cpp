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
// A file larger than the frames a control may hold is refused before it is read: holding it
// until it is decoded would take the control past its ceiling anyway.
constexpr off_t kMaxFileBytes = off_t(kMaxFrameBytes);

// Checks a GIF file against the control's ceilings from its structure alone: the bytes of its
// decoded frames, or -1 when it is refused. Nothing is decoded on the host's thread.
int64_t checkInsert(BannerControl& c, const uint8_t* data, size_t length) {
    if (length == 0 || int64_t(length) > kMaxFrameBytes) return -1;
    int64_t budget;
    {
        std::lock_guard g(c.lock);
        if (c.inserted.size() >= 256) return -1;
        budget = kMaxFrameBytes - heldFrameBytes(c, true);
    }
    return gifCheck(data, length, std::max<int64_t>(budget, 0));
}

// Adds a checked file, in the library's own store, and has it decoded in the background.
int32_t addInserted(const std::shared_ptr<BannerControl>& c, FrameStore file, size_t length,
                    int64_t frameBytes, const char* link) {
    auto img = std::make_unique<InsertedImage>();
    img->file = std::move(file);
    img->fileBytes = int64_t(length);
    img->frameBytes = frameBytes;
    if (link)
        copyField(img->link, sizeof img->link, link, strnlen(link, 255));
    else
        copyField(img->link, sizeof img->link, c->defaultLink.data(), c->defaultLink.size());
    {
        std::lock_guard g(c->lock);
        if (c->inserted.size() >= 256 ||
            heldFrameBytes(*c, true) + img->heldBytes() > kMaxFrameBytes)
            return 0;
        c->inserted.push_back(std::move(img));
    }
    c->decoded.notify_all();
    return 1;
}

// Reads a regular file whole into `file`; its length, or 0 when it cannot be read or is refused
// for its size.
size_t readFile(const char* path, FrameStore& file) {
    // Only regular files: opening a pipe or a device could block the host's GUI thread.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return 0;
    size_t got = 0;
    struct stat st = {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        st.st_size <= kMaxFileBytes) {
        try {
            file = FrameStore(size_t(st.st_size));
        } catch (const std::bad_alloc&) {
            ::close(fd);
            return 0;
        }
        while (got < size_t(st.st_size)) {
            const ssize_t n = ::read(fd, file.data() + got, size_t(st.st_size) - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += size_t(n);
        }
    }
    ::close(fd);
    return got;
}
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
    try {
        const auto* bytes = static_cast<const uint8_t*>(data);
        const int64_t frameBytes = checkInsert(*c, bytes, size_t(length));
        if (frameBytes < 0) return 0;
        FrameStore file{size_t(length)};
        std::memcpy(file.data(), bytes, size_t(length));
        return addInserted(c, std::move(file), size_t(length), frameBytes, link);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

BILLBRD32_API int32_t AdInsertGIF(BannerControl* handle, const char* path, const char* link) {
    auto c = findControl(handle);
    if (!c || !path) return 0;
    try {
        FrameStore file;
        const size_t length = readFile(path, file);
        const int64_t frameBytes = checkInsert(*c, file.data(), length);
        if (frameBytes < 0) return 0;
        return addInserted(c, std::move(file), length, frameBytes, link);
    } catch (const std::bad_alloc&) {
        return 0;
    }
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
