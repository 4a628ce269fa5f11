#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace pennywren::testing {

// Stands in for the user's Syncthing: an HTTP server on 127.0.0.1 that
// answers every request with the status set (200 at first) and records each
// request's method, target and X-API-Key header.
class FakeSyncthing {
  public:
    FakeSyncthing();
    ~FakeSyncthing();
    FakeSyncthing(const FakeSyncthing&) = delete;
    FakeSyncthing& operator=(const FakeSyncthing&) = delete;

    struct Request {
        std::string method;
        std::string target;  // path and query, as sent
        std::string apiKey;
    };
    std::vector<Request> requests() const;
    void answerWith(int status) { status_ = status; }
    int port() const { return port_; }

    // A Syncthing config.xml for this server with the key and the folders
    // (id, path), as Syncthing writes it.
    std::string configXml(const std::string& apiKey,
                          const std::vector<std::pair<std::string, std::string>>& folders) const;

  private:
    void serve();

    int socket_ = -1;
    int port_ = 0;
    int stopPipe_[2] = {-1, -1};
    std::atomic<int> status_{200};
    mutable std::mutex mutex_;
    std::vector<Request> requests_;  // under mutex_
    std::thread thread_;
};

}  // namespace pennywren::testing
