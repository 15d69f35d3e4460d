// HTTP fetches for the worker through libcurl.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace billbrd {

enum class FetchKind { ReplyPage, Image };

// GETs url into out (at most the kind's capacity; longer bodies are cut there). Returns false
// when nothing was received. Only one fetch of each kind runs in the process at a time; a
// second caller waits for it. A transfer that moves fewer than 1 KB in 10 s is dropped, and a
// fetch takes at most 30 s in all, so neither kind is held longer. Clearing `running` ends the
// wait, the name lookups and the transfer within a few tens of milliseconds.
bool httpFetch(const std::string& url, FetchKind kind, const std::atomic<bool>& running,
               std::vector<uint8_t>& out);

void httpGlobalInit();

} // namespace billbrd
