#pragma once

#include <sys/types.h>

#include <string>

namespace pennywren::testing {

// A fresh folder under the temporary folder, removed with everything in it.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

std::string readBytes(const std::string& path);
// The permission bits of what is at the path (following links); 0 when nothing is.
mode_t permissionsOf(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);

}  // namespace pennywren::testing
