/*
 * Fetches one URL into memory over HTTPS with libcurl, blocking the calling thread until it ends.
 * get first asks allowedUrl, then sets up a handle whose callbacks share one Transfer on get's
 * stack: onData collects the body under a size limit and onProgress watches the cancel flag.
 * Afterwards get maps the outcome to a single error text or, for status 200, hands over the body.
 * percentEncode stands apart and prepares text for use inside a URL.
 */
#include "platform/HttpsFetch.h"

#include <curl/curl.h>

#include <cctype>

#include <memory>
#include <mutex>

namespace platform::https {
namespace {

// State shared between get and the two callbacks through their user pointers; it must live until
// curl_easy_perform returns.
struct Transfer {
    std::vector<uint8_t> body;
    size_t maxBytes = 0;
    bool tooLarge = false;
    const std::atomic<bool>* cancel = nullptr;
};

size_t onData(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Exactly maxBytes still fits: with a limit of 1000 and 900 bytes held, 100 more are taken and
    // 101 are refused.
    if (t.body.size() + n > t.maxBytes) {
        t.tooLarge = true;
        return 0;  // aborts the transfer
    }
    t.body.insert(t.body.end(), data, data + n);
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto& t = *static_cast<Transfer*>(user);
    // A non-zero return makes curl stop with CURLE_ABORTED_BY_CALLBACK. A null cancel means the
    // transfer cannot be cancelled.
    return t.cancel && t.cancel->load() ? 1 : 0;
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

// The host of an http(s) URL, lower-case, without port or brackets.
std::string hostOf(std::string_view url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return "";
    std::string_view rest = url.substr(scheme + 3);
    // The path, query and fragment go first, so an "@" or ":" in them cannot be mistaken for part
    // of the host.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
    // Handled before the port is cut, because an IPv6 address contains colons itself: "[::1]:8080"
    // gives "::1". A missing bracket gives an empty host, which allowedUrl refuses.
    if (startsWith(rest, "[")) {
        const size_t end = rest.find(']');
        return end == std::string_view::npos ? "" : std::string(rest.substr(1, end - 1));
    }
    std::string host(rest.substr(0, rest.find(':')));
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return host;
}

void globalInit() {
    // call_once lets several threads call get at the same time while curl's global setup runs
    // once.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

bool allowedUrl(std::string_view url, const FetchOptions& options) {
    if (startsWith(url, "https://")) return !hostOf(url).empty();
    if (startsWith(url, "http://") && options.allowLoopbackHttp) {
        const std::string host = hostOf(url);
        return host == "127.0.0.1" || host == "localhost" || host == "::1";
    }
    return false;
}

std::string percentEncode(std::string_view utf8) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8.size() * 3);
    // Works on bytes, not characters: "é" in UTF-8 becomes "%C3%A9". Slashes are encoded too, so
    // pass single components rather than whole URLs. The unsigned type keeps c >> 4 within the hex
    // table for bytes above 127.
    for (unsigned char c : utf8) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.' || c == '_' || c == '~';
        if (keep) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

FetchResult get(const std::string& url, const FetchOptions& options, const std::atomic<bool>* cancel) {
    FetchResult result;
    if (!allowedUrl(url, options)) {
        result.error = "address refused (https only)";
        return result;
    }
    globalInit();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        result.error = "no transfer handle";
        return result;
    }
    Transfer t;
    t.maxBytes = options.maxBytes;
    t.cancel = cancel;
    const bool plain = url.rfind("http://", 0) == 0;
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, plain ? "http" : "https");
    // Redirects never leave https (a loopback http test address may not redirect at all).
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, plain ? 0L : 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, options.maxRedirects);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (!options.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, options.caFile.c_str());
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, options.timeoutMs);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, options.timeoutMs);
    // Keeps curl from using signals for timeouts, which would be unsafe in a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Stops early when the server announces too large a size; onData enforces the limit when none
    // is announced.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    // Without this curl would not call onProgress, and cancel would have no effect.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    const CURLcode rc = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
    // tooLarge is tested first because an abort from onData reaches rc as a general write error.
    if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        result.error = "response larger than " + std::to_string(options.maxBytes) + " bytes";
    } else if (rc == CURLE_ABORTED_BY_CALLBACK) {
        result.error = "cancelled";
    } else if (rc != CURLE_OK) {
        result.error = curl_easy_strerror(rc);
    } else if (result.status != 200) {
        // Covers an unfollowed redirect from a loopback http address as well; the body is left out
        // of the result.
        result.error = "HTTP status " + std::to_string(result.status);
    } else {
        result.ok = true;
        result.body = std::move(t.body);
    }
    return result;
}

}  // namespace platform::https
