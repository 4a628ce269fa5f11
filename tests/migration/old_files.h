#pragma once

#include <sodium.h>

#include <string>

#include "platform/sql_value.h"
#include "support/temp_folder.h"

namespace pennywren::testing {

// A test file of tests/migration/fixtures/.
inline std::string oldFile(const std::string& name) {
    return std::string(PENNYWREN_TEST_SOURCE_DIR) + "/migration/fixtures/" + name;
}

// A copy of the test file in the folder, to be migrated or spoilt there.
inline std::string copyOldFile(const TempFolder& folder, const std::string& name,
                               const std::string& as = {}) {
    const std::string copy = folder.file(as.empty() ? name : as);
    writeBytes(copy, readBytes(oldFile(name)));
    return copy;
}

// The SHA-256 of the bytes in lower-case hex, as the test files' note gives it.
inline std::string sha256(const Blob& bytes) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, bytes.data(), bytes.size());
    char hex[2 * sizeof digest + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

}  // namespace pennywren::testing
