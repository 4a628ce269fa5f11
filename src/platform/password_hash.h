#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

namespace pennywren {

// A salted Argon2id hash in the standard "$argon2id$..." text form.
Result<std::string> hashPassword(std::string_view password);
// Whether the password gives the hash. False for anything that is no hash.
bool verifyPassword(std::string_view hash, std::string_view password);

}  // namespace pennywren
