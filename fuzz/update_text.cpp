// The update text from the maker's server: any answer is read without harm.
#include <cstdint>
#include <string_view>

#include "app/update_check.h"

using namespace pennywren;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const UpdateInfo info =
        parseUpdateInfo(std::string_view(reinterpret_cast<const char*>(data), size), "Pennywren");
    (void)isNewerVersion(info.latestVersion, "6.0");
    (void)mustUpdate(info, "6.0");
    (void)isUpdateNotice(info.announcement);
    (void)updateQuestion(info.latestVersion, "6.0");
    return 0;
}
