/*
 * Turns the folder a user picked to join into the path of a single share folder. The folder counts
 * as a share when its name is "Pennywren-" plus a share id, or when it holds a description file.
 * Otherwise its direct entries are scanned for such folders, and exactly one must be found.
 */
#include "sharing/share_folder_choice.h"

#include <filesystem>
#include <vector>

#include "platform/failure_reasons.h"
#include "sharing/share_description.h"
#include "sharing/share_ids.h"

namespace pennywren {

namespace {

bool isShareFolderName(const std::string& name) {
    // shareFolderName("") gives just the prefix, so this test stays in step with the names new
    // shares get.
    const std::string prefix = shareFolderName("");
    return name.starts_with(prefix) && isShareId(std::string_view(name).substr(prefix.size()));
}

}  // namespace

Result<std::string> shareFolderChosen(std::string chosen) {
    namespace fs = std::filesystem;
    while (chosen.size() > 1 && chosen.back() == '/') chosen.pop_back();
    const fs::path folder(chosen);
    // Given an error_code, exists returns false instead of throwing.
    std::error_code unreadable;  // an entry that cannot be read is no share
    if (isShareFolderName(folder.filename().string()) ||
        fs::exists(folder / kShareDescriptionFile, unreadable)) {
        return chosen;
    }
    std::vector<std::string> shares;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        // is_directory follows a link, so a link to a share folder counts too.
        if (isShareFolderName(entry.path().filename().string()) && entry.is_directory(unreadable)) {
            shares.push_back(entry.path().string());
        }
    }
    // A folder that cannot be listed yields no entries and is reported here.
    if (error)
        return Status::ioError("无法读取文件夹 " + chosen + ": " + systemReason(error.value()));
    if (shares.empty()) {
        return Status::notFound("文件夹 " + chosen + " 里没有共享帐本 (" + shareFolderName("") +
                                "... 文件夹)。");
    }
    if (shares.size() > 1) {
        return Status::refused("文件夹 " + chosen + " 里有 " + std::to_string(shares.size()) +
                               " 个共享帐本, 请选择其中一个 " + shareFolderName("") +
                               "... 文件夹。");
    }
    return shares.front();
}

}  // namespace pennywren
