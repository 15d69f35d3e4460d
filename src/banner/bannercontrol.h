// The control record, its window and its worker thread.
#pragma once

#include "gifdecoder.h"
#include "protocol.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace billbrd {
class BannerWindow;

// An image the host inserted. Inserting only checks the file's structure; a decoder thread of
// the control decodes it right after, so the host's thread never waits for a decode.
struct InsertedImage {
    enum class Decode { Pending, Running, Done };

    FrameStore file;        // the GIF file until decoded
    int64_t fileBytes = 0;  // its length
    int64_t frameBytes = 0; // what its decoded frames take
    char link[256] = {};
    // Under the control's lock. Decoding fails only short of memory: Done with no image.
    Decode state = Decode::Pending;
    std::unique_ptr<GifImage> image;

    // What the image counts against the control's ceiling: the larger of its file, held until
    // it is decoded, and its frames. Fixed when inserted, so what a host may insert never
    // depends on how far decoding has got.
    int64_t heldBytes() const { return std::max(fileBytes, frameBytes); }
};
} // namespace billbrd

struct BannerControl : std::enable_shared_from_this<BannerControl> {
    ~BannerControl();

    // GUI thread only.
    QPointer<QWidget> parent;
    QPointer<billbrd::BannerWindow> window;

    // The worker's calls to the GUI thread are queued on this object. Release deletes it, which
    // drops any call still waiting, so none runs once the control has gone.
    std::mutex dispatchMutex;
    QObject* dispatcher = nullptr;

    // The control's lock: window geometry, the canvas on show, images and the reply buffer. Held
    // only for short steps; nothing is decoded, converted or drawn under it.
    std::mutex lock;
    int left = 0, top = 0, right = 1, bottom = 1;
    QImage canvas; // the frame on show; painting takes its own reference to it
    bool hasHeader = false;
    int headerWidth = 0, headerHeight = 0;
    int imageWidth = 0, imageHeight = 0, imageStride = 0;
    bool windowCollapsed = false;
    std::unique_ptr<billbrd::GifImage> current;
    std::vector<std::unique_ptr<billbrd::InsertedImage>> inserted;
    // With the lock: an image was inserted, finished decoding, or release began.
    std::condition_variable decoded;
    billbrd::BannerReply reply = {};

    // Worker only: the next frame is converted here, then swapped with the canvas.
    QImage back;
    // One repaint at a time is queued to the GUI thread. While it waits, later frames are not
    // converted: the newest is drawn once the GUI has caught up (frameOwed until then).
    std::atomic<bool> repaintQueued{false};
    bool frameOwed = false;
    std::atomic<int> framesAdvanced{0}, framesDrawn{0};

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
    bool visibilityResult = false;

    std::thread worker;

    // Decodes inserted images as they come; started with the worker, so that inserting never
    // has to start a thread on the host's.
    std::thread decoder;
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

// The decoder thread's body. Without the thread, the worker decodes each inserted image when it
// first shows it.
void decoderMain(std::shared_ptr<BannerControl> control);
// Stops the decoder after the image it is decoding and waits for it (the caller has cleared
// the running flag).
void joinDecoder(BannerControl& control);

// Bytes the control holds for its pictures: inserted images (InsertedImage::heldBytes) and,
// unless left out, the current banner's frames; the caller holds the control's lock.
int64_t heldFrameBytes(const BannerControl& c, bool withCurrent);

// A w x h picture for the canvas. Large ones get memory mapped for them alone, so that freeing
// them always gives it back to the system: freed on a worker thread, heap memory would stay with
// that thread's arena.
QImage canvasImage(int w, int h);

// The repaint the worker asked for is over: it may draw the next frame.
void repaintDone(BannerControl& control);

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

extern std::atomic<int> liveWorkers;

} // namespace billbrd
