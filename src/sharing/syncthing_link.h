#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/status.h"
#include "sharing/syncthing_api.h"
#include "sharing/syncthing_config.h"

namespace pennywren {

// What the user's Syncthing does with a share folder.
enum class SyncthingCarry {
    NotRunning,  // no configuration, or it does not answer
    NotCarried,  // it runs, but none of its folders holds the share folder
    Paused,      // the folder that holds it is paused
    Carried,
};
struct SyncthingLook {
    SyncthingCarry carry = SyncthingCarry::NotRunning;
    std::string folderLabel;  // the Syncthing folder holding the share (its id when unlabelled)
    std::string folderPath;
};

// The user's Syncthing as far as one share is concerned. The configuration is
// read again for each call: the user may add the folder meanwhile. Calls
// block on the network for a few seconds at most; run them off the window's thread.
class SyncthingLink {
  public:
    using ReadConfig = std::function<Result<SyncthingConfig>()>;
    using Connect = std::function<std::unique_ptr<SyncthingApi>(const SyncthingConfig&)>;
    SyncthingLink(ReadConfig readConfig, Connect connect)
        : readConfig_(std::move(readConfig)), connect_(std::move(connect)) {}

    // Whether Syncthing runs and carries the share folder. The status tells
    // why it could not be asked when it should have been (a wrong key, a
    // damaged configuration); none is ok.
    SyncthingLook look(const std::string& shareFolder, Status& trouble) const;
    // Asks Syncthing to scan a file or folder that just changed. Ok without a
    // request when Syncthing is not set up here or does not carry the path.
    Status scan(const std::string& changedPath) const;

  private:
    ReadConfig readConfig_;
    Connect connect_;
};

// The link to the Syncthing of this user over HTTP: its configuration is the
// first of the files there (syncthingConfigFiles()); "~" in it is the home.
SyncthingLink userSyncthing(std::vector<std::string> configFiles, std::string home);

}  // namespace pennywren
