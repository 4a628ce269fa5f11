#pragma once

#include <string>

#include "platform/status.h"

namespace pennywren {

// An existing regular file open for reading. Opening it never waits: a FIFO,
// device, socket or folder at the path is refused, naming the path, since
// reading one can block the program for good.
class RegularFile {
  public:
    static Result<RegularFile> open(const std::string& path);
    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&&) = delete;
    ~RegularFile();

    int descriptor() const { return fd_; }
    long long size() const { return size_; }
    // A path that opens this same file for a library that opens files by name,
    // whatever has taken its name since.
    std::string samePath() const;

  private:
    RegularFile(int fd, long long size) : fd_(fd), size_(size) {}
    int fd_;
    long long size_;
};

// Refuses, naming it, what is at the path when reading it could wait for good
// (a FIFO, device or socket); a regular file, a folder or nothing at the path
// passes, for the caller to report in its own words. For paths handed to a
// library that opens them itself and cannot be told not to wait.
Status checkNoSpecialFile(const std::string& path);

}  // namespace pennywren
