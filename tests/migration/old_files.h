#pragma once

#include <string>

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

}  // namespace pennywren::testing
