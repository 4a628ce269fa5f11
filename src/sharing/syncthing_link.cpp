/*
 * Answers the program's two questions about the user's Syncthing: how a share folder is carried,
 * and a request to rescan a changed path. Both calls read the configuration again through the
 * reader given at construction, look up the innermost configured folder holding the path with
 * syncthingPlaceOf, and reach Syncthing only through the connection the factory builds from that
 * configuration.
 */
#include "sharing/syncthing_link.h"

namespace pennywren {

SyncthingLook SyncthingLink::look(const std::string& shareFolder, Status& trouble) const {
    trouble = Status::ok();
    auto config = readConfig_();
    if (!config) {
        // A missing configuration means Syncthing is not set up, which stays silent; any other
        // read failure is reported while the answer stays NotRunning.
        if (config.status().code() != StatusCode::NotFound) trouble = config.status();
        return {};
    }
    if (Status answered = connect_(*config)->ping(); !answered) {
        // Not running is the usual case of a Syncthing not in use: nothing to tell.
        if (answered.code() != StatusCode::IoError) trouble = answered;
        return {};
    }
    const SyncthingPlace place = syncthingPlaceOf(config->folders, shareFolder);
    // The ping succeeded, so from here the answer is one of the three states of a running
    // Syncthing.
    if (!place.folder) return {SyncthingCarry::NotCarried, {}, {}};
    const std::string label = place.folder->label.empty() ? place.folder->id : place.folder->label;
    return {place.folder->paused ? SyncthingCarry::Paused : SyncthingCarry::Carried, label,
            place.folder->path};
}

Status SyncthingLink::scan(const std::string& changedPath) const {
    auto config = readConfig_();
    if (!config)
        return config.status().code() == StatusCode::NotFound ? Status::ok() : config.status();
    const SyncthingPlace place = syncthingPlaceOf(config->folders, changedPath);
    // A paused folder would not act on the request, so none is sent and the call counts as done.
    if (!place.folder || place.folder->paused) return Status::ok();
    return connect_(*config)->scan(place.folder->id, place.relative);
}

SyncthingLink userSyncthing(std::vector<std::string> configFiles, std::string home) {
    return SyncthingLink([files = std::move(configFiles),
                          home = std::move(home)] { return readSyncthingConfig(files, home); },
                         [](const SyncthingConfig& config) { return syncthingOverHttp(config); });
}

}  // namespace pennywren
