#pragma once

#include <string>
#include <string_view>

#include "platform/https_fetch.h"
#include "platform/status.h"

namespace pennywren {

// What the program hands the updater: section "软件升级" of the hand-over file.
struct UpdateHandOver {
    std::string title;       // "窗口标题"
    std::string saveFolder;  // "文件保存", ends with "/"
    std::string remoteUrl;   // "远程文件"
    std::string publicKey;   // "签名公钥": hex; empty for the project's own key
};

Result<UpdateHandOver> readUpdateHandOver(const std::string& path);

// The project's Ed25519 public key, as hex.
std::string_view projectPublicKey();

// The name the package is saved under: the last part of the address's path,
// when it is a plain file name.
Result<std::string> packageFileName(const std::string& url);

// Whether the signature (64 bytes, raw or as 128 hex digits) is the key's
// Ed25519 signature of the bytes.
Status verifySignature(std::string_view bytes, std::string_view signature,
                       std::string_view publicKeyHex);

// Downloads the package and "<address>.sig" over HTTPS, verifies the
// signature, and only then gives the package its name in the save folder.
// Anything unsigned, altered or cut short is deleted and reported.
Result<std::string> downloadVerifiedPackage(const UpdateHandOver& handOver,
                                            const FetchLimits& limits,
                                            const FetchProgress& progress = {});

}  // namespace pennywren
