#pragma once
// One HTTP GET of a small resource (the top-up QR picture): https only, the peer verified
// (against one CA file when given, else the system's), a time-out, a size cap and a bounded
// number of redirects. Plain http is allowed only to a loopback host and only when the caller
// says so (tests). Blocking: callers run it on a worker thread; the cancel flag stops it early.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::https {

struct FetchOptions {
    std::string caFile;              // empty: the system's certificate store
    bool allowLoopbackHttp = false;  // tests only
    long timeoutMs = 10000;
    size_t maxBytes = 1 << 20;
    long maxRedirects = 3;
};

struct FetchResult {
    bool ok = false;
    long status = 0;
    std::vector<uint8_t> body;
    std::string error;  // why it failed, for the log
};

FetchResult get(const std::string& url, const FetchOptions& options,
                const std::atomic<bool>* cancel = nullptr);

// True when the URL may be fetched with these options (scheme and host checked).
bool allowedUrl(std::string_view url, const FetchOptions& options);

// Percent-encodes UTF-8 text as a URI data string: letters, digits and "-._~" stay, every other
// byte becomes %XX.
std::string percentEncode(std::string_view utf8);

}  // namespace platform::https
