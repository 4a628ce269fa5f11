#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/settings.h"

namespace pennywren {

// A random 128-bit id as 32 lower-case hexadecimal characters: names an entry,
// or a computer, the same everywhere without asking anyone for a number.
std::string newGlobalId();

// This computer's id, kept in the settings; made and written on first use.
// Empty when it had to be made and could not be written, so that a computer
// never stamps changes with an id it will not have next time.
std::string thisComputerId(const Settings& settings);
// Makes and keeps a new id for this computer, when another one turned out to
// use the same (a copied data folder); empty when it could not be written.
std::string renewComputerId(const Settings& settings);

// The name this computer goes by among the computers of a share: the one the
// user gave it, else the host name, cut to kMaxComputerNameBytes.
inline constexpr std::size_t kMaxComputerNameBytes = 60;
std::string thisComputerName(const Settings& settings);
// The name as kept: without surrounding spaces or control characters, cut to
// the bound at a character's start.
std::string tidyComputerName(std::string_view name);

}  // namespace pennywren
