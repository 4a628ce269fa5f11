#pragma once

#include <sys/types.h>
#include <string>

#include "support/temp_folder.h"

namespace pennywren::testing {

// A web server on 127.0.0.1 that speaks HTTPS with a certificate made for
// the test (openssl s_server serving the files of its folder).
class LocalHttpsServer {
  public:
    LocalHttpsServer();
    ~LocalHttpsServer();
    LocalHttpsServer(const LocalHttpsServer&) = delete;
    LocalHttpsServer& operator=(const LocalHttpsServer&) = delete;

    // Puts a file the server hands out at /name.
    void serve(const std::string& name, const std::string& bytes) const;
    // https://127.0.0.1:<port>/name
    std::string url(const std::string& name) const;
    // The certificate clients must trust to reach it.
    std::string caFile() const { return folder_.file("cert.pem"); }

  private:
    TempFolder folder_;
    int port_ = 0;
    pid_t server_ = 0;
};

// A port that accepts connections and never answers.
class SilentServer {
  public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    std::string url(const std::string& name) const;

  private:
    int port_ = 0;  // set while the socket is made
    int socket_ = -1;
};

}  // namespace pennywren::testing
