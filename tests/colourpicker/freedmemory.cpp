#include "freedmemory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <mutex>
#include <new>

namespace {

constexpr unsigned char kPattern = 0xA5;
// A fixed table: keeping a block must not allocate (nor free) anything itself.
constexpr std::size_t kMaxKept = 1 << 16;
void* g_kept[kMaxKept];
std::size_t g_keptCount = 0;
std::atomic<bool> g_watching{false};
std::mutex g_mutex;

void release(void* p) noexcept {
    if (!p) return;
    if (g_watching.load()) {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_keptCount < kMaxKept) {
            std::memset(p, kPattern, malloc_usable_size(p));
            g_kept[g_keptCount++] = p;
            return;
        }
    }
    std::free(p);
}

bool untouched(const void* p) {
    const auto* bytes = static_cast<const unsigned char*>(p);
    const std::size_t size = malloc_usable_size(const_cast<void*>(p));
    for (std::size_t i = 0; i < size; ++i)
        if (bytes[i] != kPattern) return false;
    return true;
}

} // namespace

namespace freedmemory {

void startWatch() {
    g_watching.store(true);
}

int endWatch() {
    g_watching.store(false);
    std::lock_guard<std::mutex> lock(g_mutex);
    int written = 0;
    for (std::size_t i = 0; i < g_keptCount; ++i) {
        if (!untouched(g_kept[i])) ++written;
        std::free(g_kept[i]);
    }
    g_keptCount = 0;
    return written;
}

} // namespace freedmemory

// The program's own operator delete; the loaded libraries bind to it too (the executable
// exports its symbols). operator new stays the standard one, which takes memory from malloc.
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
