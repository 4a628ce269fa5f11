#pragma once

#include <string>
#include <vector>

namespace pennywren {

// What the program was asked on its command line.
struct CommandLine {
    bool showVersion = false;
    bool showHelp = false;
    std::string dataRoot;  // --data-root DIR: as PENNYWREN_HOME
    std::string error;     // an argument the program does not know, said to the user
};

CommandLine parseCommandLine(const std::vector<std::string>& arguments);

std::string versionText(const std::string& productName, const std::string& version);
std::string helpText(const std::string& programName);

}  // namespace pennywren
