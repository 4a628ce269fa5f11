#pragma once

#include <string>

#include "platform/status.h"

namespace pennywren {

// A file the migration builds beside its target, removed with its SQLite
// journal unless it was put in place. What a killed migration leaves is
// removed at the next start with the other temporary files of the folder.
class BuildFile {
  public:
    // Creates the empty file in the folder.
    static Result<BuildFile> create(const std::string& folder);
    BuildFile(BuildFile&& other) noexcept;
    BuildFile& operator=(BuildFile&&) = delete;
    ~BuildFile();

    const std::string& path() const { return path_; }
    // Renames the finished file to the target and flushes the folder: over the
    // target only when `replacing` (the old file the new one takes the place
    // of), else only while nothing is at the target.
    Status putInPlace(const std::string& target, bool replacing);

  private:
    explicit BuildFile(std::string path) : path_(std::move(path)) {}
    std::string path_;
};

// Keeps the old file's bytes in the folder as "<name> 旧格式原件.mdb", or
// "<name> 旧格式原件 (2).mdb" and so on when another file has the name. With
// `asSecondName` (the old file is about to be replaced) it is a second name of
// the same file where the folder is on the same disk; otherwise, and on
// another disk, a copy flushed to the disk. A file already there with the same
// bytes (a migration stopped after this step and run again) is used as it is.
// Gives its path.
Result<std::string> keepOriginal(const std::string& path, const std::string& folder,
                                 bool asSecondName);

}  // namespace pennywren
