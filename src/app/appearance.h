#pragma once

#include <string>
#include <vector>

#include "platform/embedded_file.h"
#include "platform/settings.h"
#include "platform/status.h"

namespace pennywren {

// The nine pictures the report pages name: pic1.gif ... pic9.gif.
std::vector<EmbeddedFile> reportImages();
// Creates the report folder and writes the pictures into it, replacing older copies.
Status writeReportImages(const std::string& htmlFolder);

// The report folder of a data folder: DataFolder + "/Html/".
std::string htmlFolderOf(const std::string& dataFolder);

// Removes the report folder with everything in it (the program's end); the
// pages are made again when shown, so a failure costs only the space.
Status removeReportFolder(const std::string& htmlFolder);

// Remembers in "切换外观" whether the summary panel is shown.
Status rememberSummaryPanel(const Settings& settings, bool summaryShown);

// Whether a minimised main window hides in the notification area: only when
// the settings ask for it and there is a notification area to come back from.
bool hidesToTray(const Settings& settings, bool trayAvailable);

// A window state from the settings ("位置"), or the fallback when the value
// is no state 0 to 3.
int windowStateSetting(const Settings& settings, const SettingKey& key, int fallback);

}  // namespace pennywren
