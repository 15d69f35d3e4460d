// The nine exports. Every one checks its handle against the live controls, so a stale or
// foreign handle gets 0 instead of a crash.
#include "billbrd32.h"

#include "bannercontrol.h"

#include <QWidget>
#include <cstdio>
#include <cstring>

using namespace billbrd;

namespace {
// Files larger than any GIF the decoder would accept are not read at all.
constexpr long kMaxFileBytes = 256l * 1024 * 1024;
} // namespace

extern "C" {

BILLBRD32_API int32_t AdGetVersion(void) {
    return 20000001;
}

BILLBRD32_API BannerControl* AdCreateControl(const char* clientId, void* parent, int32_t x,
                                             int32_t y, int32_t width, int32_t height) {
    return createControl(clientId, static_cast<QWidget*>(parent), x, y, width, height);
}

BILLBRD32_API int32_t AdShowWindow(BannerControl* handle, int32_t showCommand) {
    auto c = findControl(handle);
    if (!c || !c->window) return 0;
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
    if (!c || !c->window) return 0;
    {
        std::lock_guard g(c->lock);
        c->left = x;
        c->top = y;
        c->right = int32_t(int64_t(x) + width);
        c->bottom = int32_t(int64_t(y) + height);
        c->windowCollapsed = width <= 0 || height <= 0;
    }
    c->window->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
    if (repaint) c->window->update();
    return 1;
}

BILLBRD32_API int32_t AdInsertGIFFromMemory(BannerControl* handle, const void* data, int32_t length,
                                            const char* link) {
    auto c = findControl(handle);
    if (!c || !data || length <= 0) return 0;
    {
        std::lock_guard g(c->lock);
        if (c->inserted.size() >= 256) return 0;
    }
    // Decoding needs no lock; only the list is shared with the worker.
    auto img = gifDecode(static_cast<const uint8_t*>(data), size_t(length));
    if (!img) return 0;
    if (link)
        copyField(img->link, sizeof img->link, link, strnlen(link, 255));
    else
        copyField(img->link, sizeof img->link, c->defaultLink.data(), c->defaultLink.size());
    std::lock_guard g(c->lock);
    if (c->inserted.size() >= 256) return 0;
    c->inserted.push_back(std::move(img));
    return 1;
}

BILLBRD32_API int32_t AdInsertGIF(BannerControl* handle, const char* path, const char* link) {
    if (!findControl(handle) || !path) return 0;
    FILE* f = std::fopen(path, "rb");
    if (!f) return 0;
    std::vector<uint8_t> bytes;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long size = std::ftell(f);
        if (size > 0 && size <= kMaxFileBytes && std::fseek(f, 0, SEEK_SET) == 0) {
            bytes.resize(size_t(size));
            bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
        }
    }
    std::fclose(f);
    if (bytes.empty() || bytes.size() > size_t(INT32_MAX)) return 0;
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
