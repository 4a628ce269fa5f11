/*
 * Fetches over HTTPS through libcurl, into memory or into a new file. Both entry points fill a
 * Sink with a function that takes each piece of the body and a size limit, then hand it to
 * transfer. transfer sets up one libcurl handle with HTTPS-only rules and timeouts and runs it.
 * libcurl calls onProgress to record the expected size and onBody for each piece. onBody enforces
 * the limit, passes the piece on and asks the caller's progress function whether to go on. After
 * the transfer, the flags the sink set decide which failure is reported.
 */
#include "platform/https_fetch.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>

#include "platform/ascii_case.h"
#include "platform/failure_reasons.h"

namespace pennywren {

namespace {

// State shared between transfer and the libcurl callbacks through the WRITEDATA and XFERINFODATA
// pointers. It lives on the caller's stack for the whole transfer.
struct Sink {
    std::function<bool(const char*, std::size_t)> take;  // false: stop the transfer
    std::size_t received = 0;
    std::size_t maxBytes = 0;
    // Read after curl_easy_perform, together with cancelled, to tell these stops apart from other
    // errors.
    bool tooLarge = false;
    bool cancelled = false;
    const FetchProgress* progress = nullptr;
    // The last total onProgress reported; 0 while unknown.
    curl_off_t expected = 0;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t bytes = size * count;
    // The check comes before the piece is taken, so nothing past maxBytes is stored. With 64 KiB
    // allowed, 60 KiB received and a 16 KiB piece arriving, that piece is refused.
    if (sink->received + bytes > sink->maxBytes) {
        sink->tooLarge = true;
        return 0;  // ends the transfer with an error
    }
    // Returning 0 makes libcurl end with a write error, which networkReason words as a saving
    // problem.
    if (!sink->take(data, bytes)) return 0;
    sink->received += bytes;
    // progress points at a std::function that may be empty; an empty one never cancels.
    if (sink->progress && *sink->progress &&
        !(*sink->progress)(sink->received, static_cast<std::size_t>(sink->expected))) {
        sink->cancelled = true;
        return 0;
    }
    return bytes;
}

// Only the download total is kept. Returning 0 lets the transfer go on.
int onProgress(void* user, curl_off_t total, curl_off_t, curl_off_t, curl_off_t) {
    static_cast<Sink*>(user)->expected = total;
    return 0;
}

bool isHttps(const std::string& url) {
    return url.size() > 8 &&
           equalsIgnoringAsciiCase(std::string_view(url).substr(0, 8), "https://");
}

Status transfer(const std::string& url, const FetchLimits& limits, Sink& sink) {
    if (!isHttps(url)) return Status::refused("只能通过 HTTPS 连接: " + url);
    // A function-local static, so curl_global_init runs once, on the first fetch, and later
    // fetches reuse its result.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised) return Status::error("无法初始化网络连接");
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return Status::error("无法初始化网络连接");
    CURL* c = curl.get();
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!limits.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, limits.caFile.c_str());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, limits.totalSeconds);
    if (limits.stallSeconds > 0) {
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
    }
    // Makes an HTTP error status fail the transfer, so an error page is never returned as a body.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // worker threads: no alarm signals
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Pennywren");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &sink);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    const CURLcode code = curl_easy_perform(c);
    // These flags are checked before the code, because in both cases onBody returned 0, which
    // libcurl reports only as a write error.
    if (sink.tooLarge) return Status::refused("服务器返回的内容过大: " + url);
    if (sink.cancelled) return Status::cancelled("下载已取消");
    if (code != CURLE_OK) {
        long httpStatus = 0;
        // The status the server sent, or 0 when none came, picks the sentence in networkReason.
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &httpStatus);
        return Status::ioError(
            "无法从 " + url + " 获取: " +
            networkReason(code, httpStatus, error[0] ? error : curl_easy_strerror(code)));
    }
    return Status::ok();
}

}  // namespace

Result<std::string> fetchHttps(const std::string& url, const FetchLimits& limits,
                               const FetchProgress& progress) {
    std::string body;
    Sink sink;
    sink.take = [&](const char* data, std::size_t bytes) {
        body.append(data, bytes);
        return true;
    };
    sink.maxBytes = limits.maxBytes;
    sink.progress = &progress;
    if (Status done = transfer(url, limits, sink); !done) return done;
    return body;
}

Status downloadHttps(const std::string& url, const std::string& path, const FetchLimits& limits,
                     const FetchProgress& progress) {
    // The "x" mode makes fopen fail when the path already exists, so nothing already there is
    // overwritten.
    std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "wbx"),
                                                       std::fclose);
    if (!file) return Status::ioError("无法创建文件 " + path);
    Sink sink;
    sink.take = [&](const char* data, std::size_t bytes) {
        return std::fwrite(data, 1, bytes, file.get()) == bytes;
    };
    sink.maxBytes = limits.maxBytes;
    sink.progress = &progress;
    Status done = transfer(url, limits, sink);
    // A flush failure replaces only a success, so a failure from the transfer itself is the one
    // reported.
    if (std::fflush(file.get()) != 0 && done) done = Status::ioError("无法写入文件 " + path);
    return done;
}

}  // namespace pennywren
