#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"
#include "sharing/share_key.h"

namespace pennywren {

// The newest form of share this program reads and writes. Format 1 kept the
// name in clear and derived keys at kFirstKeyCost; format 2 seals the name
// with the key and keeps the cost.
constexpr int kShareFormat = 2;
// The description file at the top of every share folder.
constexpr std::string_view kShareDescriptionFile = "pennywren-share.ini";

// What makes a folder a shared ledger: whose ledger it is and what proves a
// passphrase right. Only the id, the format, the salt and the cost are in
// clear; anyone with the folder can change those, which the seal then refuses.
struct ShareDescription {
    std::string ledgerId;  // 32 lower-case hex digits
    std::string name;      // format 1 only: the ledger's name in clear
    int format = kShareFormat;
    std::string salt;         // raw bytes (hex in the file): ShareKey::kSaltBytes
    KeyCost cost = kKeyCost;  // kFirstKeyCost for format 1
    // raw bytes (hex in the file), sealed with the key: format 1 a known text,
    // format 2 the known text and the ledger's name
    std::string check;
};

// The folder name a new share gets: "Pennywren-" + ledgerId.
std::string shareFolderName(const std::string& ledgerId);

// Writes <shareFolder>/pennywren-share.ini whole (a temporary file flushed and
// renamed), making the folder when missing. Refused for an id that is no
// share id, a name with a line break (format 1), a salt of the wrong length
// or a cost this program would not bear.
Status writeShareDescription(const std::string& shareFolder, const ShareDescription& description);

// NotFound when the folder holds no description: it is no share. Refused for a
// share made by a newer program or a description that is no regular file or
// far too large; Damaged for a description that does not parse.
Result<ShareDescription> readShareDescription(const std::string& shareFolder);

// The description of a new share whose key was derived with the salt (raw
// bytes) at the cost, in the newest format.
Result<ShareDescription> describeNewShare(const std::string& ledgerId, const std::string& name,
                                          const ShareKey& key, std::string_view salt,
                                          const KeyCost& cost = kKeyCost);

struct UnlockedShare {
    ShareKey key;
    std::string name;  // the ledger's name, shown when a computer joins
};
// The share's key and name when the passphrase is the one the share was made
// with; Refused otherwise, and when anything in clear was changed.
Result<UnlockedShare> unlockShare(const ShareDescription& description, std::string_view passphrase);

}  // namespace pennywren
