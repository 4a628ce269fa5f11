#pragma once

#include <string>
#include <string_view>

namespace pennywren {

// The UTF-8 text in a form without letter case, for every letter Unicode gives
// a case (A-Z, É, Ａ, Σ, Д alike): two texts that differ only in letter case
// fold to the same text. Text that is no valid UTF-8 has only A-Z folded. The
// copy made on the way is wiped, as the text may be a password.
std::string caseFolded(std::string_view text);

}  // namespace pennywren
