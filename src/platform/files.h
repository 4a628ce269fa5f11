#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

namespace pennywren {

// Files and folders the program makes are private to the user (0600, 0700),
// whatever the umask; a file written over an existing one keeps its mode.

// Whether something is at the path, following links.
bool fileExists(const std::string& path);
// Whether the path is a symbolic link to nothing.
bool isDanglingLink(const std::string& path);
// folder + base + extension, or with " (2)", " (3)", ... after the base: the
// first path where nothing is, not even a dangling link.
std::string freeFilePath(const std::string& folder, const std::string& base,
                         const std::string& extension);
// Creates the folder and its parents when missing.
Status makeFolders(const std::string& path);
Result<std::string> readWholeFile(const std::string& path);
// Writes a temporary file beside the target, flushes it to the disk, renames
// it over the target and flushes the folder, so a crash leaves the old file or
// the new one, never half of one. A target that is a symbolic link keeps its
// link: the file it points to is replaced.
Status writeFileAtomically(const std::string& path, std::string_view bytes);
// The same without waiting for the disk: for files made again from the ledger
// whenever they are shown (report pages). A crash leaves the old file or the
// new one; a power cut may lose the newest version.
Status replaceFile(const std::string& path, std::string_view bytes);
// Writes bytes to a new file, the same crash-safe way; refuses when anything
// is at the path, also when it appeared while writing.
Status createFileWith(const std::string& path, std::string_view bytes);
// A file written piece by piece that appears whole, or not at all: the pieces
// go to a temporary file beside the target, which commit() flushes and renames
// over it. Without commit() the temporary file is removed.
class AtomicFile {
  public:
    static Result<AtomicFile> create(const std::string& path);
    AtomicFile(AtomicFile&& other) noexcept;
    AtomicFile& operator=(AtomicFile&&) = delete;
    ~AtomicFile();
    Status append(std::string_view bytes);
    Status commit();

  private:
    AtomicFile(std::string target, std::string temporary, int fd)
        : target_(std::move(target)), temporary_(std::move(temporary)), fd_(fd) {}
    std::string target_;
    std::string temporary_;
    int fd_;
};

// Flushes the folder holding the path to the disk, so a file renamed into it
// is still there after a power cut.
Status syncFolderOf(const std::string& path);

// Removes the file; a missing file is no failure.
Status removeFileIfPresent(const std::string& path);
// Creates an empty temporary file in the folder for a writer that fills it
// itself (SQLite's online backup) and renames it into place; gives its path.
Result<std::string> createTemporaryFile(const std::string& folder);
// Removes the temporary files that writers left in the folder (a crash between
// writing and renaming), with their SQLite journals; those of a process of this
// program that still runs stay.
void removeStaleTemporaryFiles(const std::string& folder);

}  // namespace pennywren
