#pragma once

#include <string>

#include "app/data_places.h"
#include "platform/status.h"

namespace pennywren {

// The desktop's autostart entry that starts the program at log-on:
// $XDG_CONFIG_HOME/autostart/pennywren.desktop (~/.config when unset).
std::string autostartEntryPath(const Environment& env);

// What the entry starts.
struct AutostartCommand {
    std::string program;   // by its absolute path
    std::string dataRoot;  // given as --data-root; empty: the one the program finds by itself
};

// The data root an entry names for a program running on `dataRoot`: its
// absolute path, or nothing when a start without PENNYWREN_HOME and without
// --data-root finds that root by itself.
std::string autostartDataRoot(const std::string& dataRoot, const Environment& env);

// The entry's text: the command's arguments quoted as desktop entries require.
std::string autostartEntry(const AutostartCommand& command);

// Whether the entry is there and not empty.
bool autostartEnabled(const std::string& entryPath);

// Writes the entry (on) or removes it (off).
Status setAutostart(const std::string& entryPath, const AutostartCommand& command, bool on);

}  // namespace pennywren
