#pragma once

#include <string>
#include <string_view>

#include "platform/date_time.h"
#include "platform/https_fetch.h"
#include "platform/settings.h"
#include "platform/status.h"

namespace pennywren {

inline constexpr SettingKey kUpdateAddress{"更新地址", "https://pennywren.example/ver/homever.txt"};
inline constexpr SettingKey kLastUpdateCheck{"上次检查更新日期", ""};

// What the maker's server says, from the section named after the product.
struct UpdateInfo {
    std::string latestVersion;
    std::string downloadUrl;
    std::string forcedVersions;  // "/5.0/6.0/"
    std::string announcement;
    std::string announcementUrl;
};

// Reads the fetched INI text in memory; missing keys are empty.
UpdateInfo parseUpdateInfo(std::string_view text, std::string_view product);

// Whether the latest version is newer than the running one (as decimal
// numbers, beyond a tiny tolerance; a text that is no number counts as 0).
bool isNewerVersion(std::string_view latest, std::string_view current);
// Whether the running version is one that must update.
bool mustUpdate(const UpdateInfo& info, std::string_view current);
// An announcement that is an update notice ("[升级提示]").
bool isUpdateNotice(std::string_view announcement);

// Whether the automatic check is due: not yet done today.
bool updateCheckDue(const Settings& settings, const DateTime& now);
void recordUpdateCheck(const Settings& settings, const DateTime& now);

// Fetches and reads the update text from the address in the settings. No
// network, an error status, an address that is not HTTPS or an oversized
// answer fail; the automatic check treats every failure as "nothing new".
Result<UpdateInfo> fetchUpdateInfo(const std::string& url, std::string_view product,
                                   const FetchLimits& limits = {});

// The question before an update.
std::string updateQuestion(std::string_view latest, std::string_view current);

// The hand-over file the updater reads: section "软件升级" with the window
// title, the folder to save into and the file to fetch.
Status writeUpdateHandOver(const std::string& path, std::string_view title,
                           const std::string& saveFolder, const std::string& downloadUrl);

}  // namespace pennywren
