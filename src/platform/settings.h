#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

namespace pennywren {

// A settings key and the value a reader gets when it is missing.
struct SettingKey {
    std::string_view name;
    std::string_view fallback;
};

namespace setting {
inline constexpr SettingKey kLedgerFile{"数据库文件名", ""};  // empty: "baby.mdb"
inline constexpr SettingKey kListMode{"显示记录", ""};        // "0" recent, "1" month, "2" all
// Window states 0 normal, 1 centred, 2 minimised, 3 maximised; a reader passes
// the window's current state as the fallback.
inline constexpr SettingKey kWindowState{"位置", ""};
inline constexpr SettingKey kNotepadWindowState{"私密记事本位置", ""};
inline constexpr SettingKey kHideToTray{"最小化时隐藏到托盘图标", "假"};
inline constexpr SettingKey kDeleteWithoutAsking{"删除记录时不询问", "假"};
inline constexpr SettingKey kKeepEditorOpen{"添加记录后不关闭", "假"};
inline constexpr SettingKey kBackupOnExit{"每次关闭软件时自动备份数据库", "真"};
inline constexpr SettingKey kBackupOncePerDay{"每天只备份一次", "真"};
inline constexpr SettingKey kDeleteOldBackups{"自动删除七天前备份", "真"};
inline constexpr SettingKey kLastBackupDate{"上次备份日期", ""};
inline constexpr SettingKey kSummaryPanelShown{"切换外观", "假"};
// Made on first use (global_ids.h); names this computer's changes.
inline constexpr SettingKey kComputerId{"电脑编号", ""};
// The name the user gives this computer in a share; empty: the host name.
inline constexpr SettingKey kComputerName{"电脑名称", ""};
}  // namespace setting

// Only "真" means yes; every other text, "true" included, means no.
bool isYes(std::string_view value);

// The program's settings: one section of an INI file. Nothing is cached, so a
// value written anywhere counts at the next read.
class Settings {
  public:
    Settings(std::string path, std::string section);

    const std::string& path() const { return path_; }

    std::string readSetting(std::string_view key, std::string_view fallback) const;
    std::string readSetting(const SettingKey& key) const;
    bool readYes(const SettingKey& key) const;
    Status writeSetting(std::string_view key, std::string_view value) const;
    Status writeSetting(const SettingKey& key, std::string_view value) const;

  private:
    std::string path_;
    std::string section_;
};

}  // namespace pennywren
