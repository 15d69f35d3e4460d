#pragma once
// The banner library, loaded by its full path at the first call; each function is looked up
// by name when it is first needed. Without the library every call fails quietly and the
// editor runs without a banner.
#include <QByteArray>
#include <QString>
#include <thread>

class QWidget;

namespace korvel {

class BannerBinding {
public:
    // libraryPath: the library's absolute path in the program folder.
    explicit BannerBinding(QString libraryPath);
    ~BannerBinding();
    BannerBinding(const BannerBinding&) = delete;
    BannerBinding& operator=(const BannerBinding&) = delete;

    static QString libraryFileName() { return QStringLiteral("libbillbrd32.so"); }

    // Starts reading the library from disk on another thread, so that the first call finds it
    // mapped; the first call waits for it.
    void preload();

    // 0 when the library or the function is missing.
    int AdGetVersion();
    // The control's handle, 0 when there is none.
    quintptr AdCreateControl(const QByteArray& clientId, QWidget* parent, int x, int y, int width,
                             int height);
    int AdReleaseControl(quintptr handle);

    // True once the library has been loaded (false before the first call, or when it failed).
    bool isLoaded() const { return m_handle != nullptr; }

private:
    void* function(const char* name);
    void load();

    QString m_path;
    void* m_handle = nullptr;
    bool m_tried = false;
    std::thread m_loader;
};

} // namespace korvel
