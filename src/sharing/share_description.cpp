#include "sharing/share_description.h"

#include <charconv>
#include <map>

#include "platform/files.h"
#include "platform/sodium_ready.h"
#include "sharing/share_ids.h"

namespace pennywren {

namespace {

// The text the check seals, bound to the ledger so a check copied from another
// share's description does not pass.
constexpr std::string_view kCheckText = "pennywren-share-check";

std::string checkAssociated(const std::string& ledgerId) { return "check:" + ledgerId; }

std::string descriptionPath(const std::string& shareFolder) {
    return shareFolder + "/" + std::string(kShareDescriptionFile);
}

std::string toHex(std::string_view bytes) {
    std::string hex(bytes.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                   bytes.size());
    hex.pop_back();  // the terminating zero
    return hex;
}

// The bytes of an even run of hex digits and nothing else; none otherwise.
bool fromHex(std::string_view hex, std::string& bytes) {
    bytes.assign(hex.size() / 2, '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    return hex.size() % 2 == 0 &&
           sodium_hex2bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), hex.data(),
                          hex.size(), nullptr, &length, &end) == 0 &&
           end == hex.data() + hex.size() && length == bytes.size();
}

// The key=value lines; blank lines and "#" comments do not count.
bool parseLines(std::string_view text, std::map<std::string, std::string>& values) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte order mark
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty() || line.starts_with('#')) continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return false;
        const auto [at, added] = values.emplace(std::string(line.substr(0, equals)),
                                                std::string(line.substr(equals + 1)));
        if (!added) return false;
    }
    return true;
}

bool parseFormat(const std::string& text, int& format) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, format);
    return error == std::errc() && at == end && !text.empty();
}

}  // namespace

std::string shareFolderName(const std::string& ledgerId) { return "Pennywren-" + ledgerId; }

Status writeShareDescription(const std::string& shareFolder, const ShareDescription& description) {
    if (!isShareId(description.ledgerId)) return Status::refused("共享帐本的编号不对");
    if (description.name.find_first_of("\r\n") != std::string::npos) {
        return Status::refused("帐本名称不能含有换行");
    }
    if (description.salt.size() != ShareKey::kSaltBytes || description.check.empty()) {
        return Status::refused("共享帐本的密钥资料不完整");
    }
    if (Status made = makeFolders(shareFolder); !made) return made;
    if (Status synced = syncFolderOf(shareFolder); !synced) return synced;
    const std::string text =
        "# 共享帐本: 每台电脑只在自己编号的文件夹里写入加密的记录。请勿改动。\n"
        "ledger=" +
        description.ledgerId + "\nname=" + description.name +
        "\nformat=" + std::to_string(description.format) + "\nsalt=" + toHex(description.salt) +
        "\ncheck=" + toHex(description.check) + "\n";
    return writeFileAtomically(descriptionPath(shareFolder), text);
}

Result<ShareDescription> readShareDescription(const std::string& shareFolder) {
    const std::string path = descriptionPath(shareFolder);
    const auto text = readWholeFile(path);
    if (!text) {
        if (text.status().code() == StatusCode::NotFound) {
            return Status::notFound("此文件夹不是共享帐本: " + shareFolder);
        }
        return text.status();
    }
    const Status damaged = Status::damaged("共享帐本的说明文件已损坏: " + path);
    std::map<std::string, std::string> values;
    if (!parseLines(*text, values)) return damaged;
    ShareDescription description;
    if (!parseFormat(values["format"], description.format) || description.format < 1) {
        return damaged;
    }
    if (description.format > kShareFormat) {
        return Status::refused("共享帐本 " + shareFolder + " 是较新版本的程序建立的 (格式 " +
                               std::to_string(description.format) + "), 请先更新本程序再打开。");
    }
    const bool named = values.contains("name");
    description.ledgerId = values["ledger"];
    description.name = values["name"];
    if (!isShareId(description.ledgerId) || !named || !fromHex(values["salt"], description.salt) ||
        description.salt.size() != ShareKey::kSaltBytes ||
        !fromHex(values["check"], description.check) ||
        description.check.size() < ShareKey::kSealOverheadBytes) {
        return damaged;
    }
    return description;
}

Result<ShareDescription> describeNewShare(const std::string& ledgerId, const std::string& name,
                                          const ShareKey& key, std::string_view salt) {
    auto check = key.seal(kCheckText, checkAssociated(ledgerId));
    if (!check) return check.status();
    return ShareDescription{ledgerId, name, kShareFormat, std::string(salt), std::move(*check)};
}

Result<ShareKey> unlockShare(const ShareDescription& description, std::string_view passphrase) {
    auto key = ShareKey::derive(passphrase, description.salt);
    if (!key) return key.status();
    const auto opened = key->open(description.check, checkAssociated(description.ledgerId));
    if (!opened || *opened != kCheckText) {
        return Status::refused("共享密码不对, 无法打开共享帐本。");
    }
    return key;
}

}  // namespace pennywren
