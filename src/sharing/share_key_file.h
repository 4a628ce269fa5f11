#pragma once

#include <string>

#include "platform/status.h"
#include "sharing/share_key.h"

namespace pennywren {

// The derived share key kept on this computer, so the passphrase is asked
// once. The file holds the raw key and is readable by its owner only.

// Writes the key to a new file of mode 0600 (whatever the umask) that is
// flushed and renamed over the path, so a crash leaves the old key or the new.
Status keepShareKey(const std::string& path, const ShareKey& key);

// NotFound when no key is kept; Refused when the file is another user's or
// others may read it (it is not used then); Damaged when its length is wrong.
Result<ShareKey> readKeptShareKey(const std::string& path);

// Removes the kept key; a missing file is no failure.
Status forgetShareKey(const std::string& path);

}  // namespace pennywren
