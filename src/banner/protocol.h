// Banner server replies and request addresses. Plain C++ (no Qt) so the fuzz target can build it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace billbrd {

constexpr size_t kAddressCapacity = 256; // image and link fields, NUL included
constexpr size_t kReplyCapacity = 131072;
constexpr size_t kImageCapacity = 786432;

// Image address, link address and spare bytes of the current banner: 532 bytes.
struct BannerReply {
    char image[kAddressCapacity];
    char link[kAddressCapacity];
    char spare[20];
};
static_assert(sizeof(BannerReply) == 532);

struct ParsedReply {
    uint32_t number = 0; // banner count or display time; 0 without the marker
    std::string image;   // at most 255 bytes
    std::string link;    // at most 255 bytes
};

// Parses a received reply page. Only the `length` bytes at `data` are read.
ParsedReply parseReply(const uint8_t* data, size_t length);

// Copies text into a fixed field, truncating to capacity - 1 bytes.
void copyField(char* field, size_t capacity, const char* text, size_t length);

// True for host addresses that mean "this computer is not on a network".
bool isOfflineAddress(const std::string& dotted);

// An image address ending in "exe" (any case) is an update offer, not a picture.
bool isUpdateOffer(const std::string& address);

// True for http:// and https:// addresses, the only ones a click may open.
bool isWebAddress(const char* address);

// "http://host[:port]" + path, or empty when the result would not fit in 255 characters.
std::string requestAddress(const std::string& server, const std::string& path);

// Request paths; the client identifier travels percent-encoded where the request line needs it.
std::string listRequestPath(const char* clientId, int language, uint32_t tick);
std::string descriptionRequestPath(const char* clientId, int language, int index, uint32_t tick);

// Resolves an image address from a reply against the banner server: absolute http(s)
// addresses stay as they are, server-relative paths get the server prefixed, anything else is
// refused (empty).
std::string resolveImageAddress(const std::string& server, const std::string& address);

} // namespace billbrd
