// Decoder fuzz target: decode, then walk and render every frame.
#include "gifdecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto img = billbrd::gifDecode(data, size);
    if (!img) return 0;
    int64_t now = 1;
    for (int i = 0; i <= img->frameCount(); ++i) {
        billbrd::gifRemaining(*img, now);
        const uint8_t* buf = billbrd::gifAdvance(*img, ++now);
        volatile uint8_t last = buf[img->render.size() - 1];
        (void)last;
    }
    return 0;
}
