// Name lookups a worker can walk away from.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

namespace billbrd {

// The addresses of host in dotted (IPv4) or colon (IPv6) form, in the system's order; family is
// AF_INET or AF_UNSPEC. Numeric hosts answer at once. Other lookups run on the C library's own
// lookup threads while the caller polls: when `running` clears or timeoutMs passes, the caller
// returns nullopt at once and abandons the lookup, which then finishes without running any code
// of this library. nullopt also for a failed lookup.
std::optional<std::vector<std::string>> lookupHost(const std::string& host, int family,
                                                   const std::atomic<bool>& running, int timeoutMs);

} // namespace billbrd
