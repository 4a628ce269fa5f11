/*
 * Handles the report pictures and a few display settings. writeReportImages creates the report
 * folder and writes each embedded picture into it, and removeReportFolder deletes that folder with
 * its contents; htmlFolderOf gives the folder both expect. The settings helpers each read or write
 * one value through Settings and keep no state.
 */
#include "app/appearance.h"

#include <filesystem>

#include "ledger/conversions.h"
#include "platform/files.h"

namespace pennywren::embedded {
extern const EmbeddedFile kReportImages[];
extern const std::size_t kReportImagesCount;
}  // namespace pennywren::embedded

namespace pennywren {

std::vector<EmbeddedFile> reportImages() {
    return {embedded::kReportImages, embedded::kReportImages + embedded::kReportImagesCount};
}

Status writeReportImages(const std::string& htmlFolder) {
    if (Status made = makeFolders(htmlFolder); !made) return made;
    for (const EmbeddedFile& image : reportImages()) {
        // htmlFolder must end in "/", as htmlFolderOf's result does. The first failed write stops
        // the loop and is returned.
        if (Status written = writeFileAtomically(htmlFolder + image.name, image.bytes());
            !written) {
            return written;
        }
    }
    return Status::ok();
}

std::string htmlFolderOf(const std::string& dataFolder) { return dataFolder + "/Html/"; }

Status removeReportFolder(const std::string& htmlFolder) {
    std::error_code failed;
    std::filesystem::remove_all(htmlFolder, failed);
    if (failed)
        return Status::ioError("报表文件夹 " + htmlFolder + " 无法删除: " + failed.message());
    return Status::ok();
}

Status rememberSummaryPanel(const Settings& settings, bool summaryShown) {
    return settings.writeSetting(setting::kSummaryPanelShown, truthText(summaryShown));
}

bool hidesToTray(const Settings& settings, bool trayAvailable) {
    return trayAvailable && settings.readYes(setting::kHideToTray);
}

int windowStateSetting(const Settings& settings, const SettingKey& key, int fallback) {
    const std::string value = settings.readSetting(key.name, std::to_string(fallback));
    const long long state = textToWholeNumber(value);
    // Only 0 to 3 pass: "2" gives 2, while "7" or "-1" gives the fallback.
    return state >= 0 && state <= 3 ? static_cast<int>(state) : fallback;
}

}  // namespace pennywren
