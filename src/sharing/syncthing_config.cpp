/*
 * Finds and reads Syncthing's config.xml with expat, collecting each folder's id, label, path and
 * pause state, plus the GUI's base URL, API key and, under TLS, its certificate file. ConfigReader
 * is the parser's user data: the callbacks feed it element starts, ends and text, and it keeps a
 * stack of open element names so it takes only direct children of the root. readSyncthingConfig
 * parses the first candidate file that exists. syncthingPlaceOf then maps a path to the folder
 * that holds it most closely, along with the path relative to that folder.
 */
#include "sharing/syncthing_config.h"

#include <expat.h>

#include <filesystem>
#include <memory>

#include "platform/files.h"

namespace pennywren {

namespace {

// A configuration with a few hundred folders is well below this.
constexpr std::uintmax_t kMaxConfigBytes = 4u << 20;

// A lone "/" is kept, so "/a/b//" gives "/a/b" and "/" stays "/".
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Collects the parts of config.xml this program uses: each folder's id, label,
// path and pause, and the GUI's address, TLS and key.
struct ConfigReader {
    // Holds only what has been found so far; fields absent from the file keep their defaults.
    SyncthingConfig config;
    std::string home;
    // open[0] is the root, so a size of 2 means a direct child of the root and 3 means one level
    // below that.
    std::vector<std::string> open;  // the elements entered, outermost first
    std::string text;               // the text of the innermost element so far
    // Taken from the gui element's tls attribute.
    bool tls = false;
    // The GUI address as written; parseSyncthingConfig turns it into the base URL.
    std::string address;

    // Text is cleared on every start, so a parent's text before a child element is dropped and
    // only the innermost element's text is kept.
    void start(const std::string& name, const char** attributes) {
        open.push_back(name);
        text.clear();
        const auto attribute = [&](std::string_view wanted) {
            // expat passes attributes as name and value pairs ending in a null name.
            for (const char** a = attributes; a[0]; a += 2) {
                if (wanted == a[0]) return std::string(a[1]);
            }
            return std::string();
        };
        if (open.size() == 2 && name == "folder") {
            std::string path = attribute("path");
            // Only "~" and "~/…" are expanded: with home "/home/u", "~/Books" becomes
            // "/home/u/Books", while "~other" is kept as written.
            if (path == "~" || path.rfind("~/", 0) == 0) path = home + path.substr(1);
            // The paused attribute sets the first value; a paused child element can later
            // overwrite it in end.
            config.folders.push_back({attribute("id"), attribute("label"),
                                      withoutTrailingSlash(std::move(path)),
                                      attribute("paused") == "true"});
        }
        if (open.size() == 2 && name == "gui") tls = attribute("tls") == "true";
    }

    // The stack is read before popping, so open still names the element being closed.
    void end() {
        if (open.size() == 3 && open[1] == "folder" && open[2] == "paused" &&
            !config.folders.empty()) {
            // Folders are appended when their element starts, so back() is the enclosing folder.
            config.folders.back().paused = text == "true";
        }
        if (open.size() == 3 && open[1] == "gui") {
            if (open[2] == "address") address = text;
            if (open[2] == "apikey") config.apiKey = text;
        }
        open.pop_back();
        text.clear();
    }
};

void XMLCALL onStart(void* user, const XML_Char* name, const XML_Char** attributes) {
    static_cast<ConfigReader*>(user)->start(name, attributes);
}

void XMLCALL onEnd(void* user, const XML_Char*) { static_cast<ConfigReader*>(user)->end(); }

// expat can deliver one element's text in several pieces, so each piece is appended.
void XMLCALL onText(void* user, const XML_Char* text, int length) {
    static_cast<ConfigReader*>(user)->text.append(text, static_cast<std::size_t>(length));
}

// Syncthing listens on the address given; one on every interface ("0.0.0.0",
// "[::]", ":8384") is reached on loopback.
std::string hostAndPort(const std::string& address) {
    if (address.rfind(":", 0) == 0) return "127.0.0.1" + address;
    if (address.rfind("0.0.0.0:", 0) == 0) return "127.0.0.1" + address.substr(7);
    if (address.rfind("[::]:", 0) == 0) return "[::1]" + address.substr(4);
    return address;
}

}  // namespace

std::vector<std::string> syncthingConfigFiles(const std::string& home, const std::string& xdgState,
                                              const std::string& xdgConfig) {
    // With no home there are no candidates, and readSyncthingConfig then reports not found.
    if (home.empty()) return {};
    // The state directory is tried before the config directory, and a set XDG variable replaces
    // its default under home.
    return {(xdgState.empty() ? home + "/.local/state" : xdgState) + "/syncthing/config.xml",
            (xdgConfig.empty() ? home + "/.config" : xdgConfig) + "/syncthing/config.xml"};
}

Result<SyncthingConfig> readSyncthingConfig(const std::vector<std::string>& files,
                                            const std::string& home) {
    for (const std::string& file : files) {
        std::error_code error;
        // Missing or non-regular files are skipped, but the first regular file decides the result:
        // if it is too large or fails to parse, later candidates are not tried.
        if (!std::filesystem::is_regular_file(file, error)) continue;
        const std::uintmax_t size = std::filesystem::file_size(file, error);
        if (error || size > kMaxConfigBytes) {
            return Status::damaged("Syncthing 的设置文件太大或无法读取: " + file);
        }
        auto xml = readWholeFile(file);
        if (!xml) return xml.status();
        // The certificate path is built from the folder that holds the file.
        return parseSyncthingConfig(*xml, std::filesystem::path(file).parent_path().string(), home);
    }
    return Status::notFound("没有找到 Syncthing 的设置文件");
}

Result<SyncthingConfig> parseSyncthingConfig(std::string_view xml, const std::string& configFolder,
                                             const std::string& home) {
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"),
                                                                        XML_ParserFree);
    if (!parser) return Status::error("无法读取 Syncthing 的设置");
    ConfigReader reader;
    reader.home = home;
    XML_SetUserData(parser.get(), &reader);
    XML_SetElementHandler(parser.get(), onStart, onEnd);
    XML_SetCharacterDataHandler(parser.get(), onText);
    // The whole text is parsed in one final call, with its length narrowed to int.
    if (XML_Parse(parser.get(), xml.data(), static_cast<int>(xml.size()), XML_TRUE) !=
        XML_STATUS_OK) {
        return Status::damaged("Syncthing 的设置文件不是有效的 XML: " +
                               std::string(XML_ErrorString(XML_GetErrorCode(parser.get()))));
    }
    // A non-empty address is required here, which also makes the front() call in the Unix-socket
    // test below valid.
    if (reader.address.empty() || reader.config.apiKey.empty()) {
        return Status::damaged("Syncthing 的设置中没有界面地址或 API 密钥");
    }
    // A GUI on a Unix socket is not reached over TCP.
    if (reader.address.rfind("unix", 0) == 0 || reader.address.front() == '/') {
        return Status::refused("Syncthing 的界面只在 Unix 套接字上: " + reader.address);
    }
    SyncthingConfig config = std::move(reader.config);
    config.baseUrl = (reader.tls ? "https://" : "http://") + hostAndPort(reader.address);
    // Only set under TLS; an empty caFile tells the HTTP client to skip its certificate options.
    if (reader.tls) config.caFile = configFolder + "/https-cert.pem";
    return config;
}

SyncthingPlace syncthingPlaceOf(const std::vector<SyncthingFolder>& folders,
                                const std::string& path) {
    // Trailing slashes are stripped so that "/a/b/" matches a folder at "/a/b".
    const std::string wanted = withoutTrailingSlash(path);
    SyncthingPlace place;
    for (const SyncthingFolder& folder : folders) {
        if (folder.path.empty()) continue;
        std::string relative;
        // An exact match gives an empty relative path, which scan leaves out.
        if (wanted == folder.path) {
            relative.clear();
        } else if (folder.path == "/" ? wanted.front() == '/'
                                      : wanted.rfind(folder.path + "/", 0) == 0) {
            // Folder "/data" and path "/data/x/y" give "x/y". Because the prefix test includes the
            // slash, "/database" does not match "/data". For the root folder "/", only the leading
            // slash is dropped.
            relative = wanted.substr(folder.path == "/" ? 1 : folder.path.size() + 1);
        } else {
            continue;
        }
        // With nested folders the longest path wins; on equal lengths the first one found is kept.
        // When nothing matches, place stays as default-constructed.
        if (!place.folder || folder.path.size() > place.folder->path.size()) {
            // The place points into folders, so it stays valid only as long as that vector does.
            place = {&folder, std::move(relative)};
        }
    }
    return place;
}

}  // namespace pennywren
