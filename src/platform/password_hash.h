#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

namespace pennywren {

// A salted Argon2id hash in the standard "$argon2id$..." text form.
Result<std::string> hashPassword(std::string_view password);
// Whether the password gives the hash. False for anything that is no hash.
bool verifyPassword(std::string_view hash, std::string_view password);
// How many verifications this process has run: each costs about 0.2 s and
// 64 MiB, so callers keep them rare.
unsigned long passwordVerificationCount();

}  // namespace pennywren
