#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace pennywren::testing {

// A program started with its standard output on a pipe the test reads.
struct SpawnedProgram {
    pid_t pid = 0;
    int output = -1;  // the pipe's reading end; the test closes it
};

// Starts the program with the arguments; pid 0 when it could not be started.
SpawnedProgram spawnWithOutput(const std::string& path, const std::vector<std::string>& arguments);

// How a program run to its end ended: its wait status and all it wrote.
struct EndedProgram {
    int status = -1;
    std::string output;
};

// Runs the program with the arguments until it ends.
EndedProgram runToTheEnd(const std::string& path, const std::vector<std::string>& arguments);

}  // namespace pennywren::testing
