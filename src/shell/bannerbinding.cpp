/*
 * Wraps an optional shared library behind three calls, loading it with dlopen and looking up each
 * entry point with dlsym. preload() starts the load on a worker thread. function() joins that
 * thread, or loads inline if no preload happened, before any lookup, so each call sees a finished
 * load. A missing library, a missing symbol or a zero handle makes each call return 0 instead of
 * failing.
 */
#include "bannerbinding.h"

#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <dlfcn.h>

namespace korvel {

namespace {
using GetVersion = int32_t (*)();
using CreateControl = void* (*)(const char*, void*, int32_t, int32_t, int32_t, int32_t);
using ReleaseControl = int32_t (*)(void*);
} // namespace

BannerBinding::BannerBinding(QString libraryPath) : m_path(std::move(libraryPath)) {}

// The library stays loaded: its worker threads and windows may outlive this object.
BannerBinding::~BannerBinding() {
    if (m_loader.joinable()) m_loader.join();
}

void BannerBinding::load() {
    // Only the library in the program folder, never one found on the search path.
    const QFileInfo file(m_path);
    // A relative path, or anything that is not a regular file, is never handed to dlopen, so
    // dlopen cannot search its library path; RTLD_NOW resolves every symbol at load time.
    if (file.isAbsolute() && file.isFile())
        m_handle = dlopen(QFile::encodeName(m_path).constData(), RTLD_NOW | RTLD_LOCAL);
}

void BannerBinding::preload() {
    if (m_tried) return;
    // m_tried is set before the thread starts, so function() joins this load instead of starting a
    // second one.
    m_tried = true;
    m_loader = std::thread([this] { load(); });
}

void* BannerBinding::function(const char* name) {
    if (m_loader.joinable()) m_loader.join();
    if (!m_tried) {
        m_tried = true;
        load();
    }
    return m_handle ? dlsym(m_handle, name) : nullptr;
}

int BannerBinding::AdGetVersion() {
    auto f = reinterpret_cast<GetVersion>(function("AdGetVersion"));
    return f ? f() : 0;
}

quintptr BannerBinding::AdCreateControl(const QByteArray& clientId, QWidget* parent, int x, int y,
                                        int width, int height) {
    auto f = reinterpret_cast<CreateControl>(function("AdCreateControl"));
    if (!f) return 0;
    return reinterpret_cast<quintptr>(f(clientId.constData(), parent, x, y, width, height));
}

int BannerBinding::AdReleaseControl(quintptr handle) {
    if (!handle) return 0;
    auto f = reinterpret_cast<ReleaseControl>(function("AdReleaseControl"));
    return f ? f(reinterpret_cast<void*>(handle)) : 0;
}

} // namespace korvel
