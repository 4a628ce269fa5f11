// The settings file: any bytes are read without harm, and a value written into
// them keeps every other line as it was.
#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "platform/ini_file.h"

using namespace pennywren;

namespace {

std::string fileFor(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        char folder[] = "/tmp/pennywren-fuzz-XXXXXX";
        if (!::mkdtemp(folder)) std::abort();
        return std::string(folder) + "/settings.ini";
    }();
    if (!writeFileAtomically(path, std::string(reinterpret_cast<const char*>(data), size)))
        std::abort();
    return path;
}

// Whether every whole line of the old text is in the new one, in order.
bool keepsEveryLine(const std::string& before, const std::string& after) {
    std::size_t at = 0;
    std::size_t start = 0;
    for (std::size_t end; (end = before.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = before.substr(start, end - start + 1);
        at = after.find(line, at);
        if (at == std::string::npos) return false;
        at += line.size();
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fileFor(data, size);
    (void)readIniValue(path, "Pennywren", "位置", "");
    (void)iniTextValue(std::string_view(reinterpret_cast<const char*>(data), size), "Pennywren",
                       "最新版本号", "");
    const std::string before = readWholeFile(path).value();
    if (!writeIniValue(path, "Pennywren", "模糊测试键", "值"))
        return 0;  // undecodable names may refuse
    const std::string after = readWholeFile(path).value();
    if (!keepsEveryLine(before, after)) std::abort();
    if (readIniValue(path, "Pennywren", "模糊测试键", "") != "值") std::abort();
    return 0;
}
