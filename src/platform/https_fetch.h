#pragma once

#include <functional>
#include <string>

#include "platform/status.h"

namespace pennywren {

// How long a fetch may take and how much it may bring.
struct FetchLimits {
    long connectSeconds = 5;
    long totalSeconds = 15;  // 0: no total limit (large downloads use the stall limit)
    long stallSeconds = 0;   // give up when no byte came for this long; 0: no such limit
    std::size_t maxBytes = 64 * 1024;
    // Certificates to trust instead of the system's (a test server's); empty: the system's.
    std::string caFile;
};

// Called as bytes arrive: received so far and the expected total (0 when
// unknown); returning false stops the transfer, which then fails.
using FetchProgress = std::function<bool(std::size_t received, std::size_t total)>;

// An HTTPS GET with the server's certificate and name checked; redirects only
// to HTTPS. Anything else than an https:// address is refused before any
// connection. Fails on an error status, a timeout, or a body over the limit.
Result<std::string> fetchHttps(const std::string& url, const FetchLimits& limits = {},
                               const FetchProgress& progress = {});

// The same, writing the body into the file (created, never appended to).
Status downloadHttps(const std::string& url, const std::string& path, const FetchLimits& limits,
                     const FetchProgress& progress = {});

}  // namespace pennywren
