/*
 * Fetches the update package that an INI hand-over file names and keeps it only after an Ed25519
 * check with libsodium. readUpdateHandOver supplies the address, save folder and optional key;
 * downloadVerifiedPackage derives the file name with packageFileName, downloads into
 * "<name>.part", fetches "<address>.sig", checks the bytes with verifySignature and only then
 * renames the part file to its final name. Each failure after the part file is begun deletes it.
 */
#include "updater/package_download.h"

#include <sodium.h>

#include <filesystem>

#include "platform/failure_reasons.h"
#include "platform/files.h"
#include "platform/ini_file.h"

namespace pennywren {

namespace {

constexpr std::string_view kSection = "软件升级";
// The public half of the release key; the private half signs releases and never leaves it.
constexpr std::string_view kProjectPublicKey =
    "22ce1d22e1c6e40897587eb7379b780cdfeb43ac03cc5d1c90798be933baf2d9";
// A raw signature is 64 bytes and a hex one 128 digits plus whitespace, so the signature fetch is
// capped well above either.
constexpr std::size_t kLargestSignature = 1024;

// Decodes into exactly `bytes` bytes, skipping spaces, CR and LF; a failure of sodium_hex2bin or a
// shorter result gives none. For example, 128 hex digits followed by a newline give 64 bytes.
std::optional<std::string> fromHex(std::string_view hex, std::size_t bytes) {
    std::string out(bytes, '\0');
    std::size_t length = 0;
    if (sodium_hex2bin(reinterpret_cast<unsigned char*>(out.data()), bytes, hex.data(), hex.size(),
                       " \r\n", &length, nullptr) != 0 ||
        length != bytes) {
        return std::nullopt;
    }
    return out;
}

std::string withSlash(std::string folder) {
    // An empty folder stays empty, so the check in readUpdateHandOver still catches a missing save
    // location.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

Result<UpdateHandOver> readUpdateHandOver(const std::string& path) {
    const auto value = [&](std::string_view key) { return readIniValue(path, kSection, key, ""); };
    UpdateHandOver handOver{value("窗口标题"), withSlash(value("文件保存")), value("远程文件"),
                            value("签名公钥")};
    // The title and key may be empty, since callers fall back to defaults for them; the address
    // and folder cannot be.
    if (handOver.remoteUrl.empty() || handOver.saveFolder.empty()) {
        return Status::notFound("升级信息文件 " + path + " 中没有下载地址或保存位置");
    }
    return handOver;
}

std::string_view projectPublicKey() { return kProjectPublicKey; }

Result<std::string> packageFileName(const std::string& url) {
    std::string path = url.substr(0, url.find_first_of("?#"));
    const std::size_t scheme = path.find("://");
    if (scheme != std::string::npos) path = path.substr(scheme + 3);
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? "" : path.substr(slash + 1);
    // A bare host gives no slash and so an empty name; names with a backslash, a percent escape or
    // a leading dot are refused, so the saved file stays a plain name inside the save folder.
    if (name.empty() || name == "." || name == ".." || name.find('\\') != std::string::npos ||
        name.find('%') != std::string::npos || name.front() == '.') {
        return Status::refused("下载地址没有指明文件名: " + url);
    }
    return name;
}

Status verifySignature(std::string_view bytes, std::string_view signature,
                       std::string_view publicKeyHex) {
    if (sodium_init() < 0) return Status::error("无法初始化签名校验");
    const auto key = fromHex(publicKeyHex, crypto_sign_PUBLICKEYBYTES);
    if (!key) return Status::refused("签名公钥无效");
    // Exactly 64 bytes are taken as a raw signature; any other length is read as hex and must
    // decode to exactly 64 bytes.
    std::string raw(signature);
    if (raw.size() != crypto_sign_BYTES) {
        const auto decoded = fromHex(signature, crypto_sign_BYTES);
        if (!decoded) return Status::refused("签名文件无效");
        raw = *decoded;
    }
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(raw.data()),
                                    reinterpret_cast<const unsigned char*>(bytes.data()),
                                    bytes.size(),
                                    reinterpret_cast<const unsigned char*>(key->data())) != 0) {
        return Status::refused("下载的文件与签名不符, 可能已被篡改或不完整");
    }
    return Status::ok();
}

Result<std::string> downloadVerifiedPackage(const UpdateHandOver& handOver,
                                            const FetchLimits& limits,
                                            const FetchProgress& progress) {
    const auto name = packageFileName(handOver.remoteUrl);
    if (!name) return name.status();
    if (Status made = makeFolders(handOver.saveFolder); !made) return made;
    const std::string target = handOver.saveFolder + *name;
    const std::string partial = target + ".part";
    (void)removeFileIfPresent(partial);
    const auto fail = [&](const Status& why) -> Result<std::string> {
        (void)removeFileIfPresent(partial);
        return why;
    };
    if (Status fetched = downloadHttps(handOver.remoteUrl, partial, limits, progress); !fetched) {
        return fail(fetched);
    }
    // The signature fetch keeps the caller's other limits but gets its own size cap and a
    // 30-second total.
    FetchLimits small = limits;
    small.maxBytes = kLargestSignature;
    small.totalSeconds = 30;
    const auto signature = fetchHttps(handOver.remoteUrl + ".sig", small);
    if (!signature)
        return fail(Status::refused("没有找到下载文件的签名: " + signature.status().message()));
    const auto bytes = readWholeFile(partial);
    if (!bytes) return fail(bytes.status());
    const std::string key =
        handOver.publicKey.empty() ? std::string(kProjectPublicKey) : handOver.publicKey;
    if (Status verified = verifySignature(*bytes, *signature, key); !verified)
        return fail(verified);
    std::error_code error;
    // The rename comes last, so the final name is given only after verification has passed.
    std::filesystem::rename(partial, target, error);
    if (error)
        return fail(Status::ioError("无法保存 " + target + ": " + systemReason(error.value())));
    return target;
}

}  // namespace pennywren
