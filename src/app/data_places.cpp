/*
 * Decides where data and settings live, from environment values read once into an Environment.
 * PENNYWREN_HOME wins; otherwise the XDG data folder is used, and a folder in the home directory
 * when that cannot be written. Writing the notice file is the test that a root can be written, so
 * chooseSettingsFile and chooseDataRoot both try it on the preferred root before falling back.
 */
#include "app/data_places.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "ledger/text_helpers.h"
#include "platform/encoding.h"
#include "platform/files.h"

namespace pennywren {

namespace {

// An unset variable and an empty one both come back empty, so orDefault treats either as not
// given.
std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string orDefault(const std::string& value, const std::string& fallback) {
    return value.empty() ? fallback : value;
}

// Creating the folder first lets a missing fallback root pass. Both write and search rights are
// needed to create files inside it.
bool isWritableFolder(const std::string& folder) {
    return makeFolders(folder) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

Environment Environment::fromProcess() {
    Environment env;
    env.pennywrenHome = variable("PENNYWREN_HOME");
    env.xdgDataHome = variable("XDG_DATA_HOME");
    env.xdgConfigHome = variable("XDG_CONFIG_HOME");
    env.xdgStateHome = variable("XDG_STATE_HOME");
    env.tmpDir = variable("TMPDIR");
    env.xdgRuntimeDir = variable("XDG_RUNTIME_DIR");
    env.home = variable("HOME");
    // An empty HOME falls back to this user's home folder in the password database. When that
    // lookup fails too, home stays empty.
    if (env.home.empty()) {
        if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir)
            env.home = user->pw_dir;
    }
    return env;
}

std::string specialFolder(int code, const Environment& env) {
    const std::string home = withBackslash(env.home);
    switch (code) {
        // With XDG_CONFIG_HOME unset, the settings folder is ".config" in the home folder.
        case 10:
            return withBackslash(orDefault(env.xdgConfigHome, home + ".config"));
        case 11:
            return withBackslash(orDefault(env.tmpDir, "/tmp"));
        case 3:
            return home + "Desktop/";
        default:
            return home;
    }
}

std::string preferredDataRoot(const Environment& env) {
    if (!env.pennywrenHome.empty()) return withBackslash(env.pennywrenHome);
    const std::string dataHome =
        orDefault(env.xdgDataHome, withBackslash(env.home) + ".local/share");
    return withBackslash(dataHome) + "Velmora/";
}

std::string fallbackDataRoot(const Environment& env) {
    return withBackslash(env.home) + ".velmora/";
}

Status writeNoticeFile(const std::string& folder) {
    if (Status made = makeFolders(folder); !made) return made;
    const auto bytes = utf8ToGb18030(kNoticeText);
    if (!bytes) return bytes.status();
    return writeFileAtomically(withBackslash(folder) + std::string(kNoticeFileName), *bytes);
}

std::string chooseSettingsFile(const Environment& env) {
    const std::string root = preferredDataRoot(env);
    // When the notice can be written, the settings file lives in the data root beside the data.
    if (writeNoticeFile(root)) return root + "Velmorasoft.p";
    const std::string folder = specialFolder(10, env);
    (void)makeFolders(folder);  // a failure shows when a setting is written
    return folder + "Tarnwell.txt";
}

Result<std::string> chooseDataRoot(const Environment& env) {
    const std::string root = preferredDataRoot(env);
    // The notice's status is kept so that its reason can be added to the error if the fallback
    // fails as well.
    const Status notice = writeNoticeFile(root);
    if (notice) return root;
    const std::string fallback = fallbackDataRoot(env);
    // The fallback root only has to be writable; no notice file is written into it.
    if (isWritableFolder(fallback)) return fallback;
    return Status::error("无法保存数据: 数据目录 " + root + " 与备用目录 " + fallback +
                         " 都不能写入。\n" + notice.message());
}

}  // namespace pennywren
