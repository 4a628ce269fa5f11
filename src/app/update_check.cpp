/*
 * The GUI-free side of the update check: reading the server's INI text, comparing versions,
 * keeping the once-a-day check date in the settings, fetching over HTTPS and writing the hand-over
 * file for the updater.
 */
#include "app/update_check.h"

#include "ledger/conversions.h"
#include "platform/files.h"
#include "platform/ini_file.h"

namespace pennywren {

namespace {

// Only the date part is kept, so every hour of one day gives the same text and updateCheckDue
// stays false until the date changes.
std::string dayText(const DateTime& now) { return dateTimeText(dateOnly(now)); }

}  // namespace

UpdateInfo parseUpdateInfo(std::string_view text, std::string_view product) {
    // Every key is looked up in the section named after the product, with empty text as a missing
    // key's value.
    const auto value = [&](std::string_view key) { return iniTextValue(text, product, key, ""); };
    return {value("最新版本号"), value("最新版下载地址"), value("强制升级的版本号"), value("公告"),
            value("公告地址")};
}

bool isNewerVersion(std::string_view latest, std::string_view current) {
    // Versions compare as decimal numbers, so "6.10" equals "6.1" and is older than "6.2".
    return textToNumber(latest) - textToNumber(current) > kAmountTolerance;
}

bool mustUpdate(const UpdateInfo& info, std::string_view current) {
    // The slashes on both sides make the match whole: in "/5.0/6.0/", "6.0" matches but "6" or "5"
    // does not.
    return info.forcedVersions.find("/" + std::string(current) + "/") != std::string::npos;
}

bool isUpdateNotice(std::string_view announcement) {
    return announcement.find("[升级提示]") != std::string_view::npos;
}

bool updateCheckDue(const Settings& settings, const DateTime& now) {
    return settings.readSetting(kLastUpdateCheck) != dayText(now);
}

void recordUpdateCheck(const Settings& settings, const DateTime& now) {
    (void)settings.writeSetting(kLastUpdateCheck, dayText(now));
}

Result<UpdateInfo> fetchUpdateInfo(const std::string& url, std::string_view product,
                                   const FetchLimits& limits) {
    // A failed fetch passes its own status on unchanged.
    const auto text = fetchHttps(url, limits);
    if (!text) return text.status();
    return parseUpdateInfo(*text, product);
}

std::string updateQuestion(std::string_view latest, std::string_view current) {
    return "网上最新的版本号为:V" + std::string(latest) + "\r\n您正使用的版本号为:V" +
           std::string(current) + "\r\n\r\n是否更新?";
}

Status writeUpdateHandOver(const std::string& path, std::string_view title,
                           const std::string& saveFolder, const std::string& downloadUrl) {
    // The folders are made first so that the INI writes below can create the file.
    if (Status made = makeFolders(path.substr(0, path.rfind('/'))); !made) return made;
    for (const auto& [key, value] :
         {std::pair<std::string_view, std::string_view>{"窗口标题", title},
          {"文件保存", saveFolder},
          {"远程文件", downloadUrl}}) {
        // The keys are written one at a time; the first failure stops, and keys written before it
        // stay in the file.
        if (Status written = writeIniValue(path, "软件升级", key, value); !written) return written;
    }
    return Status::ok();
}

}  // namespace pennywren
