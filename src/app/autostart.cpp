#include "app/autostart.h"

#include <filesystem>

#include "platform/files.h"

namespace pennywren {

namespace {

namespace fs = std::filesystem;

// One argument of an Exec line: in double quotes, the characters that keep a
// meaning inside them escaped, "%" doubled (field codes); then every backslash
// doubled again, as string values are read ("$" is written \\$, "\" four times).
std::string execArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$') quoted += "\\\\";
        if (c == '\\') quoted += "\\\\\\";
        if (c == '%') quoted += '%';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

std::string autostartEntryPath(const Environment& env) {
    const std::string config =
        env.xdgConfigHome.empty() ? env.home + "/.config" : env.xdgConfigHome;
    return config + "/autostart/pennywren.desktop";
}

std::string autostartDataRoot(const std::string& dataRoot, const Environment& env) {
    // Absolute, without links or a trailing "/": the start at log-on runs in
    // another folder, and the same root may be written several ways.
    const auto plain = [](const std::string& path) {
        std::error_code error;
        fs::path normal = fs::weakly_canonical(fs::absolute(path, error), error);
        return normal.has_filename() ? normal : normal.parent_path();
    };
    Environment found = env;
    found.pennywrenHome.clear();
    const fs::path running = plain(dataRoot);
    return running == plain(preferredDataRoot(found)) ? std::string() : running.string();
}

std::string autostartEntry(const AutostartCommand& command) {
    std::string exec = execArgument(command.program);
    if (!command.dataRoot.empty()) exec += " --data-root " + execArgument(command.dataRoot);
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Pennywren\n"
           "Name[zh_CN]=Pennywren 宝宝记账\n"
           "Comment=Starts Pennywren at log-on\n"
           "Exec=" +
           exec +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool autostartEnabled(const std::string& entryPath) {
    std::error_code error;
    return std::filesystem::is_regular_file(entryPath, error) &&
           std::filesystem::file_size(entryPath, error) > 0;
}

Status setAutostart(const std::string& entryPath, const AutostartCommand& command, bool on) {
    if (!on) return removeFileIfPresent(entryPath);
    for (const std::string& path : {command.program, command.dataRoot}) {
        if (path.find_first_of("\r\n") != std::string::npos) {
            return Status::refused("路径含有换行, 不能写入自动运行项: " + path);
        }
    }
    if (Status made = makeFolders(entryPath.substr(0, entryPath.rfind('/'))); !made) return made;
    return writeFileAtomically(entryPath, autostartEntry(command));
}

}  // namespace pennywren
