/*
 * Implements SyncthingApi with one libcurl HTTP request per call to the address in a
 * SyncthingConfig. ping and scan both go through request, which builds the URL, adds the API key
 * header, sets time and size limits and turns the outcome into a Status. Each call makes its own
 * easy handle, freed by its unique_ptr, while the global libcurl setup runs once, on the first
 * request.
 */
#include "sharing/syncthing_api.h"

#include <curl/curl.h>

namespace pennywren {

namespace {

// Limits only the connection; kTotalSeconds caps the whole request.
constexpr long kConnectSeconds = 2;
// A scan answers once it is done; a folder busy with a long scan of its own is
// not waited for (its watcher finds the change), nor is the program's end.
constexpr long kTotalSeconds = 5;
// Syncthing's answers to these requests are a few bytes.
constexpr std::size_t kMaxAnswerBytes = 64 * 1024;

// Returning anything other than the byte count makes libcurl end the transfer with a write error,
// so an answer over kMaxAnswerBytes fails the request. The answer is collected but not read
// further.
std::size_t onAnswer(char* data, std::size_t size, std::size_t count, void* user) {
    auto* answer = static_cast<std::string*>(user);
    const std::size_t bytes = size * count;
    if (answer->size() + bytes > kMaxAnswerBytes) return 0;
    answer->append(data, bytes);
    return bytes;
}

using Curl = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using Headers = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

class SyncthingOverHttp : public SyncthingApi {
  public:
    explicit SyncthingOverHttp(SyncthingConfig config) : config_(std::move(config)) {}

    Status ping() override { return request("GET", "/rest/system/ping", {}); }

    Status scan(const std::string& folderId, const std::string& sub) override {
        // This handle is only used for URL-escaping; request makes its own for the transfer.
        Curl curl(curl_easy_init(), curl_easy_cleanup);
        if (!curl) return Status::error("无法初始化网络连接");
        const auto escaped = [&](const std::string& text) {
            std::unique_ptr<char, decltype(&curl_free)> made(
                curl_easy_escape(curl.get(), text.data(), static_cast<int>(text.size())),
                curl_free);
            // If escaping fails, the parameter's value is sent as an empty string.
            return made ? std::string(made.get()) : std::string();
        };
        std::string query = "folder=" + escaped(folderId);
        // The sub parameter is left out entirely when empty.
        if (!sub.empty()) query += "&sub=" + escaped(sub);
        return request("POST", "/rest/db/scan", query);
    }

  private:
    Status request(const char* method, const std::string& path, const std::string& query) {
        // A function-local static is initialised once, even with concurrent callers. A failed
        // global setup is remembered, and later calls fail without trying again.
        static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!initialised) return Status::error("无法初始化网络连接");
        Curl curl(curl_easy_init(), curl_easy_cleanup);
        if (!curl) return Status::error("无法初始化网络连接");
        const std::string where = config_.baseUrl + path;
        // The query is appended after "?" as given, so scan escapes its values before calling.
        const std::string url = query.empty() ? where : where + "?" + query;
        const std::string keyHeader = "X-API-Key: " + config_.apiKey;
        Headers headers(curl_slist_append(nullptr, keyHeader.c_str()), curl_slist_free_all);
        if (!headers) return Status::error("无法初始化网络连接");
        CURL* c = curl.get();
        std::string answer;
        char error[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method);
        // A zero-length empty body makes libcurl send the POST without trying to read body data
        // from anywhere.
        if (std::string_view(method) == "POST") {
            curl_easy_setopt(c, CURLOPT_POST, 1L);
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, 0L);
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, "");
        }
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
        // Only http and https are accepted and redirects are not followed, so the request stays on
        // the configured address.
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(c, CURLOPT_NOPROXY, "*");  // Syncthing runs on this computer
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
        curl_easy_setopt(c, CURLOPT_TIMEOUT, kTotalSeconds);
        // Stops libcurl from using signals to enforce its timeouts.
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onAnswer);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer);
        // libcurl fills this buffer on failure; the message prefers it and falls back to
        // curl_easy_strerror when it is empty.
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
        if (!config_.caFile.empty()) {
            // Syncthing's certificate is its own, made for the name "syncthing":
            // it is trusted alone, under whatever address it answers on.
            curl_easy_setopt(c, CURLOPT_CAINFO, config_.caFile.c_str());
            curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 0L);
        }
        const CURLcode done = curl_easy_perform(c);
        if (done != CURLE_OK) {
            // The message uses where, the address and path without the query, and the key appears
            // only in the header.
            return Status::ioError("Syncthing 没有回应 (" + where +
                                   "): " + (error[0] ? error : curl_easy_strerror(done)));
        }
        long code = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
        // 401 and 403 become refused, and any other non-200 code becomes a plain error naming it,
        // such as "HTTP 404".
        if (code == 401 || code == 403) {
            return Status::refused("Syncthing 不接受它设置中的 API 密钥 (" + where + ")");
        }
        if (code != 200) {
            return Status::error("Syncthing 回答 HTTP " + std::to_string(code) + " (" + where +
                                 ")");
        }
        return Status::ok();
    }

    SyncthingConfig config_;
};

}  // namespace

std::unique_ptr<SyncthingApi> syncthingOverHttp(const SyncthingConfig& config) {
    return std::make_unique<SyncthingOverHttp>(config);
}

}  // namespace pennywren
