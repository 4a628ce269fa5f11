#include "app/autostart.h"

#include <filesystem>

#include "platform/files.h"

namespace pennywren {

namespace {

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

std::string autostartEntry(const std::string& programPath) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Pennywren\n"
           "Name[zh_CN]=Pennywren 宝宝记账\n"
           "Comment=Starts Pennywren at log-on\n"
           "Exec=" +
           execArgument(programPath) +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool autostartEnabled(const std::string& entryPath) {
    std::error_code error;
    return std::filesystem::is_regular_file(entryPath, error) &&
           std::filesystem::file_size(entryPath, error) > 0;
}

Status setAutostart(const std::string& entryPath, const std::string& programPath, bool on) {
    if (!on) return removeFileIfPresent(entryPath);
    if (programPath.find_first_of("\r\n") != std::string::npos) {
        return Status::refused("程序路径含有换行, 不能写入自动运行项: " + programPath);
    }
    if (Status made = makeFolders(entryPath.substr(0, entryPath.rfind('/'))); !made) return made;
    return writeFileAtomically(entryPath, autostartEntry(programPath));
}

}  // namespace pennywren
