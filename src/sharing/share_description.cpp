/*
 * Reads, writes, creates and unlocks the description file that makes a folder a shared ledger.
 * writeShareDescription turns a ShareDescription into key=value lines, and readShareDescription
 * parses them back, checking each field and the cost. describeNewShare seals the check with a key,
 * and unlockShare derives the key from a passphrase and opens that check. Format 1 seals only the
 * known text with the ledger id as associated bytes and keeps the name in clear. Format 2 seals
 * the known text and the name, with every clear field as associated bytes, so any change to the
 * id, format, salt or cost stops the check from opening.
 */
#include "sharing/share_description.h"

#include <charconv>
#include <map>

#include "platform/files.h"
#include "platform/sodium_ready.h"
#include "sharing/byte_codec.h"
#include "sharing/share_files.h"
#include "sharing/share_ids.h"

namespace pennywren {

namespace {

// The text the check seals, bound to the ledger so a check copied from another
// share's description does not pass.
constexpr std::string_view kCheckText = "pennywren-share-check";
// Far more than any description this program writes.
constexpr std::size_t kLargestDescriptionBytes = 64u << 10;

// These are format 1's associated bytes: a check sealed for ledger X opens only with "check:X".
std::string checkAssociated(const std::string& ledgerId) { return "check:" + ledgerId; }

std::string costText(const KeyCost& cost) {
    // Memory is written in KiB, so kKeyCost {3, 256 MiB} becomes "3,262144", and parseCost
    // multiplies by 1024 to get it back.
    return std::to_string(cost.passes) + "," + std::to_string(cost.memoryBytes >> 10);
}

std::string descriptionPath(const std::string& shareFolder) {
    return shareFolder + "/" + std::string(kShareDescriptionFile);
}

std::string toHex(std::string_view bytes) {
    // This allows two digits for each byte plus one for the zero that sodium_bin2hex writes after
    // them.
    std::string hex(bytes.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                   bytes.size());
    hex.pop_back();  // the terminating zero
    return hex;
}

// Format 2 binds every field in clear to the seal: a changed one does not open.
std::string sealedAssociated(const ShareDescription& description) {
    // For example "description:2:<id>:<salt hex>:3,262144". describeNewShare and unlockShare both
    // build it from the same fields, so any field changed in the file gives different bytes.
    return "description:" + std::to_string(description.format) + ":" + description.ledgerId + ":" +
           toHex(description.salt) + ":" + costText(description.cost);
}

// The known text and the name, as format 2 seals them.
std::string sealedContents(const std::string& name) {
    // unlockShare reads these two strings back with ByteReader in this order and wants nothing
    // left after them.
    ByteWriter out;
    out.string(kCheckText);
    out.string(name);
    return out.bytes();
}

// "<passes>,<KiB>" and nothing else.
bool parseCost(const std::string& text, KeyCost& cost) {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    std::uint64_t kib = 0;
    const char* end = text.data() + text.size();
    // The passes must end exactly at the comma. from_chars takes no sign or spaces, so "+3" or "
    // 3" fail.
    const auto [passesEnd, passesError] =
        std::from_chars(text.data(), text.data() + comma, cost.passes);
    const auto [kibEnd, kibError] = std::from_chars(text.data() + comma + 1, end, kib);
    // A second comma or any trailing text leaves kibEnd short of the end. The 2^40 cap keeps kib
    // << 10 inside 64 bits, and bearable() checks the real range later.
    if (passesError != std::errc() || passesEnd != text.data() + comma || kibError != std::errc() ||
        kibEnd != end || kib > (std::uint64_t{1} << 40)) {
        return false;
    }
    cost.memoryBytes = static_cast<std::size_t>(kib << 10);
    return true;
}

// The bytes of an even run of hex digits and nothing else; none otherwise.
bool fromHex(std::string_view hex, std::string& bytes) {
    // An odd count is refused. With no ignore set, any non-hex character stops the decoding before
    // the end, so end or length catches it.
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
    // The UTF-8 byte order mark that some editors add is dropped.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte order mark
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        // The last line may lack a newline, and then all the rest of the text is taken.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        // Only a line that starts with "#" is a comment, so the header line writeShareDescription
        // writes is skipped, while "key=#x" keeps its value.
        if (line.empty() || line.starts_with('#')) continue;
        // The line is split at the first "=", so a value may hold "=" but a key may not. Nothing
        // is trimmed, so "ledger = x" gives the key "ledger ".
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return false;
        const auto [at, added] = values.emplace(std::string(line.substr(0, equals)),
                                                std::string(line.substr(equals + 1)));
        // A key given twice makes the whole file damaged instead of picking one of the values.
        if (!added) return false;
    }
    return true;
}

bool parseFormat(const std::string& text, int& format) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, format);
    // Trailing text such as "2x" is refused, and so is an empty value.
    return error == std::errc() && at == end && !text.empty();
}

}  // namespace

std::string shareFolderName(const std::string& ledgerId) { return "Pennywren-" + ledgerId; }

Status writeShareDescription(const std::string& shareFolder, const ShareDescription& description) {
    // Every check runs before any folder is made, so a refused description leaves nothing on disk.
    if (!isShareId(description.ledgerId)) return Status::refused("共享帐本的编号不对");
    // A line break would start a new key=value line and change what parseLines reads back.
    if (description.name.find_first_of("\r\n") != std::string::npos) {
        return Status::refused("帐本名称不能含有换行");
    }
    if (description.salt.size() != ShareKey::kSaltBytes || description.check.empty() ||
        (description.format >= 2 && !description.cost.bearable())) {
        return Status::refused("共享帐本的密钥资料不完整");
    }
    if (Status made = makeFolders(shareFolder); !made) return made;
    if (Status synced = syncFolderOf(shareFolder); !synced) return synced;
    std::string text =
        "# 共享帐本: 每台电脑只在自己编号的文件夹里写入加密的记录。请勿改动。\n"
        "ledger=" +
        description.ledgerId + "\n";
    // Format 2 keeps the name only inside the check. A name= line there makes readShareDescription
    // call the file damaged.
    if (description.format < 2) text += "name=" + description.name + "\n";
    text +=
        "format=" + std::to_string(description.format) + "\nsalt=" + toHex(description.salt) + "\n";
    // Format 1 has no cost line, and readers give it kFirstKeyCost.
    if (description.format >= 2) text += "cost=" + costText(description.cost) + "\n";
    text += "check=" + toHex(description.check) + "\n";
    return writeFileAtomically(descriptionPath(shareFolder), text);
}

Result<ShareDescription> readShareDescription(const std::string& shareFolder) {
    const std::string path = descriptionPath(shareFolder);
    // A link, a FIFO, or a file over 64 KiB is refused here before any parsing.
    const auto text = readShareFile(path, kLargestDescriptionBytes);
    if (!text) {
        // A missing file means the folder is no share, which is told apart from a failure to read.
        if (text.status().code() == StatusCode::NotFound) {
            return Status::notFound("此文件夹不是共享帐本: " + shareFolder);
        }
        return text.status();
    }
    const Status damaged = Status::damaged("共享帐本的说明文件已损坏: " + path);
    std::map<std::string, std::string> values;
    if (!parseLines(*text, values)) return damaged;
    ShareDescription description;
    // values["format"] inserts "" when the key is missing, and parseFormat refuses that. The
    // format is checked first, so a newer share gets the "please update" refusal even if its other
    // fields would not parse.
    if (!parseFormat(values["format"], description.format) || description.format < 1) {
        return damaged;
    }
    if (description.format > kShareFormat) {
        return Status::refused("共享帐本 " + shareFolder + " 是较新版本的程序建立的 (格式 " +
                               std::to_string(description.format) + "), 请先更新本程序再打开。");
    }
    description.ledgerId = values["ledger"];
    // Format 1 must have a name and takes the fixed cost. Format 2 must have no name and a cost
    // that parses.
    if (description.format == 1) {
        if (!values.contains("name")) return damaged;
        description.name = values["name"];
        description.cost = kFirstKeyCost;
    } else if (values.contains("name") || !parseCost(values["cost"], description.cost)) {
        return damaged;
    }
    // The check must hold at least a nonce and a tag, or open() could not even try it.
    if (!isShareId(description.ledgerId) || !fromHex(values["salt"], description.salt) ||
        description.salt.size() != ShareKey::kSaltBytes ||
        !fromHex(values["check"], description.check) ||
        description.check.size() < ShareKey::kSealOverheadBytes) {
        return damaged;
    }
    // The cost is checked apart from parsing, so a cost out of range gets its own refusal.
    // kFirstKeyCost (2 passes, 64 MiB) passes this check.
    if (!description.cost.bearable()) {
        return Status::refused("共享帐本 " + shareFolder +
                               " 的说明文件要求的密钥计算量超出范围, 可能被改动过。");
    }
    return description;
}

Result<ShareDescription> describeNewShare(const std::string& ledgerId, const std::string& name,
                                          const ShareKey& key, std::string_view salt,
                                          const KeyCost& cost) {
    // The clear fields are filled in before sealing because sealedAssociated reads them. The name
    // stays empty, since format 2 keeps it only in the seal.
    ShareDescription description{ledgerId, {}, kShareFormat, std::string(salt), cost, {}};
    auto check = key.seal(sealedContents(name), sealedAssociated(description));
    if (!check) return check.status();
    description.check = std::move(*check);
    return description;
}

Result<UnlockedShare> unlockShare(const ShareDescription& description,
                                  std::string_view passphrase) {
    // The full cost of derivation is paid before anything is compared; a wrong passphrase shows
    // only when the check fails to open.
    auto key = ShareKey::derive(passphrase, description.salt, description.cost);
    if (!key) return key.status();
    const Status wrong = Status::refused("共享密码不对, 无法打开共享帐本。");
    if (description.format == 1) {
        // A wrong key and altered bytes both fail to open, so both are reported as a wrong
        // passphrase.
        const auto opened = key->open(description.check, checkAssociated(description.ledgerId));
        if (!opened || *opened != kCheckText) return wrong;
        return UnlockedShare{std::move(*key), description.name};
    }
    const auto opened = key->open(description.check, sealedAssociated(description));
    if (!opened) return wrong;
    ByteReader in(*opened);
    const std::string check = in.string();
    std::string name = in.string();
    // Any bytes after the name, or a known text that differs, count as a wrong passphrase too.
    if (!in.atEnd() || check != kCheckText) return wrong;
    return UnlockedShare{std::move(*key), std::move(name)};
}

}  // namespace pennywren
