// A stand-in for the banner library: it records every call the editor makes, in order, so that
// tests can read them back through StandInCalls().
#include <QString>
#include <QWidget>
#include <cstdint>
#include <string>

namespace {
std::string& calls() {
    static std::string log;
    return log;
}
int controls = 0;
} // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT int32_t AdGetVersion(void) {
    calls() += "AdGetVersion;";
    return 20000001;
}

EXPORT void* AdCreateControl(const char* clientId, void* parent, int32_t x, int32_t y,
                             int32_t width, int32_t height) {
    auto* host = static_cast<QWidget*>(parent);
    calls() += "AdCreateControl " + std::string(clientId ? clientId : "(null)") + " " +
               (host ? host->objectName().toStdString() : std::string("(null)")) + " " +
               std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
               std::to_string(height) + ";";
    return reinterpret_cast<void*>(uintptr_t(0x1000 + ++controls));
}

EXPORT int32_t AdReleaseControl(void* control) {
    calls() += "AdReleaseControl " + std::to_string(reinterpret_cast<uintptr_t>(control)) + ";";
    return 1;
}

EXPORT const char* StandInCalls(void) {
    return calls().c_str();
}
