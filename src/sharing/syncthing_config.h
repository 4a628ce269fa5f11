#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace pennywren {

// A folder the user's Syncthing carries, as its configuration lists it.
struct SyncthingFolder {
    std::string id;
    std::string label;
    std::string path;  // absolute, "~" expanded, without a trailing "/"
    bool paused = false;
};

// What this program needs from Syncthing's configuration to talk to it.
struct SyncthingConfig {
    std::string baseUrl;  // "http://127.0.0.1:8384"; a listening address on every interface is
                          // reached on loopback
    std::string apiKey;
    std::string caFile;  // Syncthing's own certificate when its GUI uses TLS; empty otherwise
    std::vector<SyncthingFolder> folders;
};

// Where Syncthing keeps its configuration for this user, in the order it
// looks: "$XDG_STATE_HOME/syncthing" (default ~/.local/state/syncthing), then
// "$XDG_CONFIG_HOME/syncthing" (default ~/.config/syncthing). Empty texts are
// the defaults; an empty home gives no places.
std::vector<std::string> syncthingConfigFiles(const std::string& home, const std::string& xdgState,
                                              const std::string& xdgConfig);

// Reads the first configuration of the files that is there (a regular file of
// bounded size). NotFound when none is; Damaged when it holds no GUI address
// or API key, or is not XML.
Result<SyncthingConfig> readSyncthingConfig(const std::vector<std::string>& files,
                                            const std::string& home);

// The same for the text of config.xml that lies in `configFolder`.
Result<SyncthingConfig> parseSyncthingConfig(std::string_view xml, const std::string& configFolder,
                                             const std::string& home);

// The folder of Syncthing that holds the path (itself or one of its parents),
// the innermost when several do, and the path relative to it ("" for the
// folder itself); none when no folder holds it.
struct SyncthingPlace {
    const SyncthingFolder* folder = nullptr;
    std::string relative;
};
SyncthingPlace syncthingPlaceOf(const std::vector<SyncthingFolder>& folders,
                                const std::string& path);

}  // namespace pennywren
