#include "support/https_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace pennywren::testing {

namespace {

// A listening socket on a free port of 127.0.0.1.
int listenOnFreePort(int& port) {
    // Binding port 0 makes the kernel choose a free port, read back by getsockname; a failure at
    // any step throws.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("no free port");
    }
    port = ntohs(address.sin_port);
    return fd;
}

// True once something accepts on the loopback port; the constructor polls this to wait for the
// server.
bool accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool connected =
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// posix_spawnp searches PATH for args[0]; the child starts in folder, with standard output and
// error sent to /dev/null. argv points into args, so args must outlive the call.
pid_t spawn(const std::vector<std::string>& args, const std::string& folder) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) throw std::runtime_error("cannot start " + args[0]);
    return pid;
}

// Throws unless the program ends normally with exit status 0.
void run(const std::vector<std::string>& args, const std::string& folder) {
    int status = 0;
    ::waitpid(spawn(args, folder), &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(args[0] + " failed");
}

}  // namespace

LocalHttpsServer::LocalHttpsServer() {
    run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
         "-nodes", "-keyout", "key.pem", "-out", "cert.pem", "-days", "2", "-subj", "/CN=127.0.0.1",
         "-addext", "subjectAltName=IP:127.0.0.1"},
        folder_.path());
    ::mkdir(folder_.file("www").c_str(), 0700);
    // The port is found free and handed to the server, which binds it at once.
    const int probe = listenOnFreePort(port_);
    ::close(probe);
    // The key and certificate paths start with ../ because the server runs in www, next to them;
    // -WWW serves files relative to that folder.
    server_ =
        spawn({"openssl", "s_server", "-quiet", "-accept", "127.0.0.1:" + std::to_string(port_),
               "-cert", "../cert.pem", "-key", "../key.pem", "-WWW"},
              folder_.file("www"));
    // Waits at most 200 × 10 ms, about two seconds; the constructor returns even if the port never
    // accepts.
    for (int i = 0; i < 200 && !accepts(port_); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

LocalHttpsServer::~LocalHttpsServer() {
    if (server_ > 0) {
        ::kill(server_, SIGTERM);
        ::waitpid(server_, nullptr, 0);
    }
}

void LocalHttpsServer::serve(const std::string& name, const std::string& bytes) const {
    writeBytes(folder_.file("www/" + name), bytes);
}

std::string LocalHttpsServer::url(const std::string& name) const {
    return "https://127.0.0.1:" + std::to_string(port_) + "/" + name;
}

// port_ is declared before socket_, so its zero initialiser runs first and listenOnFreePort then
// writes the real port into it.
SilentServer::SilentServer() : socket_(listenOnFreePort(port_)) {}

SilentServer::~SilentServer() { ::close(socket_); }

std::string SilentServer::url(const std::string& name) const {
    return "https://127.0.0.1:" + std::to_string(port_) + "/" + name;
}

}  // namespace pennywren::testing
