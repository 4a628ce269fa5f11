/*
 * Runs a small HTTP responder on a loopback port chosen by the kernel, serving one connection at a
 * time on a thread started by the constructor. serve() waits on both the listening socket and a
 * stop pipe; the destructor writes to the pipe, joins the thread and only then closes the
 * descriptors. Each request's method, target and X-API-Key value go into requests_ under mutex_,
 * which requests() copies out. status_ is atomic so answerWith can change later replies from the
 * test thread.
 */
#include "support/fake_syncthing.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>

namespace pennywren::testing {

namespace {

// Lowers the whole head but not name, so callers must pass name in lower case; the leading CRLF
// keeps the request line from matching. For "X-Api-Key:  k1\r\n" it skips the spaces and returns
// "k1", cut from the unlowered head; with no such header it returns empty.
std::string headerValue(const std::string& head, const std::string& name) {
    std::string lower = head;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string wanted = "\r\n" + name + ":";
    const auto at = lower.find(wanted);
    if (at == std::string::npos) return {};
    std::size_t start = at + wanted.size();
    while (start < head.size() && head[start] == ' ') ++start;
    return head.substr(start, head.find("\r\n", start) - start);
}

}  // namespace

FakeSyncthing::FakeSyncthing() {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(socket_, 16);
    // sin_port stayed 0 from the value-initialised address, so bind let the kernel pick a port,
    // which getsockname reads back.
    socklen_t length = sizeof address;
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    if (::pipe(stopPipe_) != 0) stopPipe_[0] = stopPipe_[1] = -1;
    thread_ = std::thread([this] { serve(); });
}

// The byte wakes poll in serve(), which then returns; joining before closing keeps the thread from
// polling closed descriptors.
FakeSyncthing::~FakeSyncthing() {
    const char stop = 's';
    (void)!::write(stopPipe_[1], &stop, 1);
    thread_.join();
    ::close(socket_);
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
}

std::vector<FakeSyncthing::Request> FakeSyncthing::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void FakeSyncthing::serve() {
    for (;;) {
        pollfd watched[2] = {{socket_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0 || (watched[1].revents & POLLIN)) return;
        const int client = ::accept(socket_, nullptr, nullptr);
        if (client < 0) continue;
        std::string head;
        char buffer[4096];
        // Only the head is read, up to the blank line, the end of the stream or 64 KiB; any body
        // is left unread.
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
            const ssize_t got = ::read(client, buffer, sizeof buffer);
            if (got <= 0) break;
            head.append(buffer, static_cast<std::size_t>(got));
        }
        // From "GET /rest/system/ping HTTP/1.1" this records method "GET" and target
        // "/rest/system/ping"; a head with fewer than two spaces still gets an answer but is not
        // recorded.
        const auto firstSpace = head.find(' ');
        const auto secondSpace = head.find(' ', firstSpace + 1);
        if (firstSpace != std::string::npos && secondSpace != std::string::npos) {
            std::lock_guard lock(mutex_);
            requests_.push_back({head.substr(0, firstSpace),
                                 head.substr(firstSpace + 1, secondSpace - firstSpace - 1),
                                 headerValue(head, "x-api-key")});
        }
        // Every answer carries a Content-Length and closes the connection, so a client reads
        // exactly the body and then sees the end.
        const std::string body = status_ == 200 ? R"({"ping":"pong"})" : "not allowed";
        const std::string answer = "HTTP/1.1 " + std::to_string(status_.load()) +
                                   " X\r\nContent-Type: application/json\r\nContent-Length: " +
                                   std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
                                   body;
        (void)!::write(client, answer.data(), answer.size());
        ::close(client);
    }
}

std::string FakeSyncthing::configXml(
    const std::string& apiKey,
    const std::vector<std::pair<std::string, std::string>>& folders) const {
    // Each folder gets the label "<id> label" and one device; the gui address carries port_, so a
    // client that takes its API address from this config reaches this server.
    std::string xml = "<configuration version=\"36\">\n";
    for (const auto& [id, path] : folders) {
        xml += "    <folder id=\"" + id + "\" label=\"" + id + " label\" path=\"" + path +
               "\" type=\"sendreceive\" fsWatcherDelayS=\"10\">\n"
               "        <device id=\"AAAA\" introducedBy=\"\"></device>\n"
               "        <paused>false</paused>\n    </folder>\n";
    }
    xml +=
        "    <device id=\"AAAA\" name=\"x\"><paused>false</paused></device>\n"
        "    <gui enabled=\"true\" tls=\"false\" debugging=\"false\">\n"
        "        <address>127.0.0.1:" +
        std::to_string(port_) + "</address>\n        <apikey>" + apiKey +
        "</apikey>\n        <theme>default</theme>\n    </gui>\n</configuration>\n";
    return xml;
}

}  // namespace pennywren::testing
