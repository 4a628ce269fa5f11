#pragma once

#include <string>

#include "app/data_places.h"
#include "platform/status.h"

namespace pennywren {

// The desktop's autostart entry that starts the program at log-on:
// $XDG_CONFIG_HOME/autostart/pennywren.desktop (~/.config when unset).
std::string autostartEntryPath(const Environment& env);

// The entry's text: the program by its absolute path, quoted as desktop
// entries require.
std::string autostartEntry(const std::string& programPath);

// Whether the entry is there and not empty.
bool autostartEnabled(const std::string& entryPath);

// Writes the entry (on) or removes it (off).
Status setAutostart(const std::string& entryPath, const std::string& programPath, bool on);

}  // namespace pennywren
