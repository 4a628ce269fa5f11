#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

namespace pennywren {

// The environment values that decide where data and settings live.
struct Environment {
    std::string pennywrenHome;  // PENNYWREN_HOME: portable use and tests
    std::string xdgDataHome;
    std::string xdgConfigHome;
    std::string xdgStateHome;
    std::string tmpDir;
    std::string xdgRuntimeDir;
    std::string home;

    static Environment fromProcess();
};

inline constexpr std::string_view kNoticeFileName = "用户注意.txt";
// In the data folder: what windows held, unsaved, when the session ended the program.
inline constexpr std::string_view kDraftsFileName = "未保存的内容.ini";
inline std::string draftsPathOf(const std::string& dataFolder) {
    return dataFolder + "/" + std::string(kDraftsFileName);
}
inline constexpr std::string_view kNoticeText =
    "本目录为数据保存目录,用户请勿手动修改或删除本目录下任何文件,以免相应的软件运行出错\r\n";

// Folder codes: 9 the system's main folder (home), 10 the system settings
// folder (XDG config), 11 the temporary folder, 2 favourites (home), 3 the
// desktop; any other code gives the home folder. Always ends with "/".
std::string specialFolder(int code, const Environment& env);

// Where data lives normally: $PENNYWREN_HOME/, else $XDG_DATA_HOME/Velmora/,
// else ~/.local/share/Velmora/.
std::string preferredDataRoot(const Environment& env);
// Where data lives when the preferred root cannot be written: ~/.velmora/.
std::string fallbackDataRoot(const Environment& env);

// Creates the folder and writes the notice file into it (GB18030).
Status writeNoticeFile(const std::string& folder);

// The settings file: "Velmorasoft.p" in the preferred data root when the notice
// can be written there, else "Tarnwell.txt" in the settings folder (code 10).
std::string chooseSettingsFile(const Environment& env);
// The preferred root when the notice can be written there, else the fallback
// root (created, no notice). Fails when neither can be written.
Result<std::string> chooseDataRoot(const Environment& env);

}  // namespace pennywren
