#pragma once

#include <string>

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

}  // namespace pennywren
