#include "platform/case_fold.h"

#include <glib.h>
#include <sodium.h>

#include <algorithm>
#include <cstring>

#include "platform/ascii_case.h"

namespace pennywren {

std::string caseFolded(std::string_view text) {
    // A NUL inside or invalid bytes fail the check: glib folds only whole UTF-8.
    if (!g_utf8_validate_len(text.data(), text.size(), nullptr)) {
        std::string folded(text);
        std::transform(folded.begin(), folded.end(), folded.begin(), asciiLower);
        return folded;
    }
    gchar* folded = g_utf8_casefold(text.data(), static_cast<gssize>(text.size()));
    std::string result(folded);
    sodium_memzero(folded, std::strlen(folded));
    g_free(folded);
    return result;
}

}  // namespace pennywren
