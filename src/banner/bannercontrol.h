// The control record, its window and its worker thread.
#pragma once

#include "gifdecoder.h"
#include "protocol.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace billbrd {
class BannerWindow;
}

struct BannerControl : std::enable_shared_from_this<BannerControl> {
    ~BannerControl();

    // GUI thread only.
    QPointer<QWidget> parent;
    QPointer<billbrd::BannerWindow> window;

    // The control's lock: window geometry, canvas, images and the reply buffer.
    std::mutex lock;
    int left = 0, top = 0, right = 1, bottom = 1;
    QImage canvas;
    bool hasHeader = false;
    int headerWidth = 0, headerHeight = 0;
    QList<QRgb> palette;
    int imageWidth = 0, imageHeight = 0, imageStride = 0;
    bool windowCollapsed = false;
    std::unique_ptr<billbrd::GifImage> current;
    std::vector<std::unique_ptr<billbrd::GifImage>> inserted;
    billbrd::BannerReply reply = {};

    char clientId[256] = {};
    std::string server;
    std::string defaultLink;
    int language = 0x0409;

    std::atomic<bool> running{false};
    std::atomic<uint32_t> count{0};
    std::atomic<int32_t> state{1};

    // Wakes sleeps, carries the done signal and the visibility answers.
    std::mutex wakeMutex;
    std::condition_variable wake;
    bool done = false;
    uint64_t visibilityAsked = 0, visibilityAnswered = 0;
    bool visibilityResult = true;

    std::thread worker;
};

namespace billbrd {

class BannerWindow : public QWidget {
public:
    BannerWindow(std::shared_ptr<BannerControl> control, QWidget* parent);
    ~BannerWindow() override;
    void detach() { m_control.reset(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void closeEvent(QCloseEvent*) override;

private:
    std::shared_ptr<BannerControl> m_control;
};

enum class ReleaseFrom { Export, Close, Destroy };

std::shared_ptr<BannerControl> findControl(BannerControl* handle);
BannerControl* createControl(const char* clientId, QWidget* parent, int x, int y, int w, int h);
int releaseControl(BannerControl* handle, ReleaseFrom from);

void workerMain(std::shared_ptr<BannerControl> control);

// Widgets may only be touched here; an export called from another thread leaves them alone.
bool onGuiThread();

// origin + size, held inside the 32-bit range the rectangle fields use.
int32_t rectEdge(int32_t origin, int64_t size);
// A widget geometry Qt can hold for any 32-bit position and size (negative sizes give 0).
QRect widgetRect(int32_t x, int32_t y, int32_t width, int32_t height);

// Clocks: the tick count wraps like a 32-bit millisecond counter; the process clock never
// returns 0 (0 means "not started" for frame timing).
uint32_t tickCount();
int64_t processClock();

int timeDivisor();
bool computerLooksOnline();
extern std::atomic<int> liveWorkers;

} // namespace billbrd
