#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

namespace pennywren {

// Anyone who copies the share folder can guess at its passphrase offline, as
// often as their computers allow: a new share's passphrase must hold out.

// How many bits of guessing the passphrase is estimated to take. zxcvbn
// knows English words, names, keyboard runs, dates and repeats; it counts
// each byte of a Chinese character as a random symbol, so a character outside
// ASCII counts here as one of about 2,000 common ones (11 bits) at most.
double passphraseStrengthBits(std::string_view passphrase);

// The fewest bits a new share's passphrase must have: at the key's cost a
// hundred computers would guess for over a century.
constexpr double kLeastPassphraseBits = 40;

// Refused, with the estimate and a generated passphrase to use instead,
// when the passphrase is weaker than kLeastPassphraseBits.
Status judgeNewPassphrase(std::string_view passphrase);

// Twelve random letters and digits in three groups ("k7pd-3mxa-q9ve"), none
// easily mistaken for another: about 59 bits.
std::string generatedPassphrase();

}  // namespace pennywren
