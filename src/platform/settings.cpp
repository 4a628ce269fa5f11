/*
 * Reads and writes single settings of one INI section, going to the file on every call. The
 * SettingKey overloads only pass on the key's name and fallback. A failed write is returned with
 * the key's name put before the file layer's message.
 */
#include "platform/settings.h"

#include "platform/ini_file.h"

namespace pennywren {

bool isYes(std::string_view value) { return value == "真"; }

Settings::Settings(std::string path, std::string section)
    : path_(std::move(path)), section_(std::move(section)) {}

std::string Settings::readSetting(std::string_view key, std::string_view fallback) const {
    return readIniValue(path_, section_, key, fallback);
}

std::string Settings::readSetting(const SettingKey& key) const {
    return readSetting(key.name, key.fallback);
}

bool Settings::readYes(const SettingKey& key) const { return isYes(readSetting(key)); }

Status Settings::writeSetting(std::string_view key, std::string_view value) const {
    Status written = writeIniValue(path_, section_, key, value);
    if (!written)
        return Status::error("设置 \"" + std::string(key) + "\" 无法保存: " + written.message());
    return written;
}

Status Settings::writeSetting(const SettingKey& key, std::string_view value) const {
    return writeSetting(key.name, value);
}

}  // namespace pennywren
