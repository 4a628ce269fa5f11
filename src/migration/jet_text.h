#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

namespace pennywren {

// A Jet 4 text or memo value as UTF-8. Jet 4 keeps text as UTF-16LE, or, when
// the bytes start with FF FE, "compressed": single bytes standing for
// U+0001-U+00FF, a zero byte switching between them and UTF-16LE. Surrogate
// pairs become the one character they encode; a lone surrogate or an odd
// last byte becomes U+FFFD.
std::string jet4Text(std::string_view bytes);

// A Jet 3 text value as UTF-8: bytes of the database's code page (1252 when
// the file names none). Fails when the bytes are no text of that code page.
Result<std::string> jet3Text(std::string_view bytes, int codePage);

}  // namespace pennywren
