#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"
#include "sharing/share_key.h"

namespace pennywren {

// The newest form of share this program reads and writes.
constexpr int kShareFormat = 1;
// The description file at the top of every share folder.
constexpr std::string_view kShareDescriptionFile = "pennywren-share.ini";

// What makes a folder a shared ledger: whose ledger it is and what proves a
// passphrase right. Nothing in it is secret.
struct ShareDescription {
    std::string ledgerId;  // 32 lower-case hex digits
    std::string name;      // the ledger's name, shown when a computer joins
    int format = kShareFormat;
    std::string salt;   // raw bytes (hex in the file): ShareKey::kSaltBytes
    std::string check;  // raw bytes (hex in the file): a known text sealed with the key
};

// The folder name a new share gets: "Pennywren-" + ledgerId.
std::string shareFolderName(const std::string& ledgerId);

// Writes <shareFolder>/pennywren-share.ini whole (a temporary file flushed and
// renamed), making the folder when missing. Refused for an id that is no
// share id, a name with a line break or a salt of the wrong length.
Status writeShareDescription(const std::string& shareFolder, const ShareDescription& description);

// NotFound when the folder holds no description: it is no share. Refused for a
// share made by a newer program; Damaged for a description that does not parse.
Result<ShareDescription> readShareDescription(const std::string& shareFolder);

// The description of a new share whose key was derived with the salt (raw bytes).
Result<ShareDescription> describeNewShare(const std::string& ledgerId, const std::string& name,
                                          const ShareKey& key, std::string_view salt);

// The share's key when the passphrase is the one the share was made with;
// Refused otherwise.
Result<ShareKey> unlockShare(const ShareDescription& description, std::string_view passphrase);

}  // namespace pennywren
