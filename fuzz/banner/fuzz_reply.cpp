// Reply parser fuzz target: any bytes, and the fields it produces stay within capacity.
#include "protocol.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    billbrd::ParsedReply r = billbrd::parseReply(data, size);
    if (r.image.size() >= billbrd::kAddressCapacity || r.link.size() >= billbrd::kAddressCapacity)
        std::abort();
    billbrd::BannerReply reply;
    billbrd::copyField(reply.image, sizeof reply.image, r.image.data(), r.image.size());
    billbrd::copyField(reply.link, sizeof reply.link, r.link.data(), r.link.size());
    (void)billbrd::isUpdateOffer(r.image);
    (void)billbrd::resolveImageAddress("127.0.0.1", r.image);
    return 0;
}
