/*
 * Starts a program with its standard output on a pipe; runToTheEnd collects everything it writes,
 * then its wait status.
 */
#include "support/spawned_program.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pennywren::testing {

SpawnedProgram spawnWithOutput(const std::string& path, const std::vector<std::string>& arguments) {
    int out[2];
    if (::pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so path must name the file itself.
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent closes its own writing end below, so reads see end of stream once the child has
    // closed its copy.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return {};
    }
    return {pid, out[0]};
}

EndedProgram runToTheEnd(const std::string& path, const std::vector<std::string>& arguments) {
    const SpawnedProgram program = spawnWithOutput(path, arguments);
    EndedProgram ended;
    if (program.pid == 0) return ended;
    char buffer[256];
    // Reading to end of stream before waiting keeps a child that fills the pipe from blocking
    // forever.
    for (ssize_t n; (n = ::read(program.output, buffer, sizeof buffer)) > 0;) {
        ended.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(program.output);
    ::waitpid(program.pid, &ended.status, 0);
    return ended;
}

}  // namespace pennywren::testing
