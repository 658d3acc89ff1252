#include "platform/child_process.h"

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/descriptor_io.h"

extern char** environ;

namespace sdof_frf {

child_process_outcome run_child_process(const char* program, std::string_view input)
{
    int ends[2];
    if (pipe(ends) != 0) return {errno, false};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[1]);
    char* arguments[] = {const_cast<char*>(program), nullptr};
    pid_t child;
    int error = posix_spawnp(&child, program, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[0]);
    if (error != 0) {
        close(ends[1]);
        return {error, false};
    }
    // The child may stop reading early; its exit status then tells why.
    std::signal(SIGPIPE, SIG_IGN);
    bool all_taken = write_all(ends[1], input.data(), input.size()) == 0;
    close(ends[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return {0, all_taken && WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

}  // namespace sdof_frf
