#pragma once

#include <memory>
#include <string>

#include "platform/status.h"
#include "sharing/syncthing_config.h"

namespace pennywren {

// The requests this program makes of the user's Syncthing over its REST API.
class SyncthingApi {
  public:
    virtual ~SyncthingApi() = default;
    // Whether it runs and takes the key (GET /rest/system/ping).
    virtual Status ping() = 0;
    // Asks it to scan a path in one of its folders now (POST /rest/db/scan),
    // instead of after its watcher's delay; `sub` is relative to the folder.
    virtual Status scan(const std::string& folderId, const std::string& sub) = 0;
};

// Over HTTP on the configuration's address with its key in the X-API-Key
// header (HTTPS checked against Syncthing's own certificate when its GUI uses
// TLS). Short time limits: a Syncthing that does not answer is not waited for.
// A failure's message names the address and path, never the key.
std::unique_ptr<SyncthingApi> syncthingOverHttp(const SyncthingConfig& config);

}  // namespace pennywren
