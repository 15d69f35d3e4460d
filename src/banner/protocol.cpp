/*
 * Turns banner server reply pages into a number, an image address and a link address, and builds
 * the request addresses sent to that server. parseReply flattens the page into text, reads a
 * number after a marker with startsWithNoCase, and takes the quoted addresses with quotedAfter.
 * The request paths percent-encode the client identifier with queryField. requestAddress then
 * prefixes the server and refuses anything longer than 255 characters. resolveImageAddress uses
 * isWebAddress and requestAddress, so image addresses obey the same length limit.
 */
#include "protocol.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace billbrd {

namespace {

// Only `s` is folded to lower case, so `prefix` must be written in lower case. `n` is the number
// of bytes readable at `s`, and a shorter `s` never matches.
bool startsWithNoCase(const char* s, size_t n, const char* prefix) {
    size_t m = std::strlen(prefix);
    if (n < m) return false;
    for (size_t i = 0; i < m; ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// The text between the first two double quotes after the first `primary`, or after the first
// `fallback` when there is no `primary`.
std::string quotedAfter(const std::string& text, const char* primary, const char* fallback) {
    // Case matters, and the fallback is tried only when `primary` is absent everywhere, so a
    // mixed-case "Img" matches neither.
    size_t at = text.find(primary);
    if (at == std::string::npos) at = text.find(fallback);
    if (at == std::string::npos) return {};
    size_t open = text.find('"', at);
    if (open == std::string::npos) return {};
    size_t close = text.find('"', open + 1);
    if (close == std::string::npos) return {};
    // The result is capped at kAddressCapacity - 1 = 255 bytes so that it fits a fixed field with
    // its NUL; for example `img src="a.gif"` gives "a.gif".
    return text.substr(open + 1, std::min(close - open - 1, kAddressCapacity - 1));
}

// The identifier as the query's first field: bytes that the request line cannot carry, or that
// a server would read as syntax ('+' separates the fields, '%' escapes, '#' ends the address),
// are percent-encoded, so that the server decodes exactly the identifier it was given.
std::string queryField(const char* text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // A null identifier encodes as an empty field.
    for (const char* p = text ? text : ""; *p; ++p) {
        const unsigned char ch = static_cast<unsigned char>(*p);
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
            std::strchr("-._~!$'()*,;:@/", ch)) {
            out += char(ch);
        } else {
            // Two uppercase hex digits follow the '%'; for example a space (0x20) becomes "%20"
            // and '+' (0x2B) becomes "%2B".
            out += '%';
            out += hex[ch >> 4];
            out += hex[ch & 15];
        }
    }
    return out;
}

} // namespace

ParsedReply parseReply(const uint8_t* data, size_t length) {
    ParsedReply r;
    if (!data || length == 0) return r;
    // The last received byte is dropped; line feeds and zero bytes become spaces.
    std::string text(reinterpret_cast<const char*>(data), length - 1);
    for (char& c : text)
        if (c == '\n' || c == '\0') c = ' ';

    size_t at = text.find("TITLE");
    if (at == std::string::npos) at = text.find("title");
    // The digits must start right after the first '>' that follows the marker. They count only
    // when "plexo" in any case follows them: "<title>12plexo" gives 12, and "<title>12" gives 0.
    if (at != std::string::npos) {
        size_t gt = text.find('>', at);
        if (gt != std::string::npos) {
            size_t i = gt + 1;
            uint64_t value = 0;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
                // The value saturates rather than overflowing, so "99999999999" gives 4294967295.
                // value * 10 always fits in 64 bits because value never exceeds 0xFFFFFFFF.
                value = std::min<uint64_t>(value * 10 + uint64_t(text[i] - '0'), 0xFFFFFFFFull);
                ++i;
            }
            if (startsWithNoCase(text.data() + i, text.size() - i, "plexo"))
                r.number = uint32_t(value);
        }
    }
    r.image = quotedAfter(text, "img", "IMG");
    r.link = quotedAfter(text, "href", "HREF");
    return r;
}

void copyField(char* field, size_t capacity, const char* text, size_t length) {
    if (capacity == 0) return;
    // A capacity of 0 writes nothing, and a null text yields an empty field.
    size_t n = text ? std::min(length, capacity - 1) : 0;
    if (n) std::memcpy(field, text, n);
    field[n] = '\0';
}

bool isOfflineAddress(const std::string& a) {
    return a.rfind("127.0.0.1", 0) == 0 || a == "0.0.0.0" || a.rfind("169.254.80", 0) == 0;
}

bool isUpdateOffer(const std::string& a) {
    return a.size() >= 3 && startsWithNoCase(a.data() + a.size() - 3, 3, "exe");
}

bool isWebAddress(const char* a) {
    if (!a) return false;
    size_t n = std::strlen(a);
    return startsWithNoCase(a, n, "http://") || startsWithNoCase(a, n, "https://");
}

std::string requestAddress(const std::string& server, const std::string& path) {
    std::string url = "http://" + server + path;
    if (url.size() > 255) return {};
    return url;
}

std::string listRequestPath(const char* clientId, int language, uint32_t tick) {
    char tail[48];
    // The second number runs from 20000001 to 20001000; for example tick 123456 gives 20000457.
    std::snprintf(tail, sizeof tail, "+%d+%d", language, int(tick % 1000 + 20000001));
    return "/cgi-bin/conreq?" + queryField(clientId) + tail;
}

std::string descriptionRequestPath(const char* clientId, int language, int index, uint32_t tick) {
    char tail[64];
    std::snprintf(tail, sizeof tail, "+%d+%d+%d", language, index, int(tick));
    return "/cgi-bin/adreq?" + queryField(clientId) + tail;
}

std::string resolveImageAddress(const std::string& server, const std::string& address) {
    if (isWebAddress(address.c_str())) return address.size() <= 255 ? address : std::string();
    // A single "/" is accepted. A path starting with "//" is refused, as is any relative or
    // non-web address.
    if (!address.empty() && address[0] == '/' && (address.size() < 2 || address[1] != '/'))
        return requestAddress(server, address);
    return {};
}

} // namespace billbrd
