#include "platform/child_process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace sdof_frf {

namespace {

// The caller's environment, each of `settings` replacing any entry of the same name.
std::vector<char*> environment_with(std::initializer_list<const char*> settings)
{
    std::vector<char*> entries;
    for (char** entry = environ; *entry; ++entry) {
        bool replaced = false;
        for (const char* setting : settings) {
            std::size_t name_length = std::strcspn(setting, "=") + 1;
            replaced = replaced || std::strncmp(*entry, setting, name_length) == 0;
        }
        if (!replaced) entries.push_back(*entry);
    }
    for (const char* setting : settings) entries.push_back(const_cast<char*>(setting));
    entries.push_back(nullptr);
    return entries;
}

// Feeds the input and gathers the output at the same time, so that neither side can block
// the other; returns whether all of the input was taken.
bool exchange(int input_end, int output_end, std::string_view input, std::string& output, std::size_t output_limit)
{
    fcntl(input_end, F_SETFL, fcntl(input_end, F_GETFL) | O_NONBLOCK);
    bool input_open = true, all_taken = input.empty();
    if (input.empty()) {
        close(input_end);
        input_open = false;
    }
    for (;;) {
        pollfd ready[2] = {{output_end, POLLIN, 0}, {input_open ? input_end : -1, POLLOUT, 0}};
        if (poll(ready, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (input_open && (ready[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t written = write(input_end, input.data(), input.size());
            if (written > 0) input.remove_prefix(static_cast<std::size_t>(written));
            if (input.empty() || (written < 0 && errno != EAGAIN && errno != EINTR)) {
                all_taken = input.empty();
                close(input_end);
                input_open = false;
            }
        }
        if (ready[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char block[4096];
            ssize_t got = read(output_end, block, sizeof block);
            if (got > 0) {
                std::size_t room = output.size() < output_limit ? output_limit - output.size() : 0;
                output.append(block, static_cast<std::size_t>(got) < room ? static_cast<std::size_t>(got) : room);
            } else if (got == 0 || errno != EINTR) {
                break;  // every writer is gone: the program has ended or closed its outputs
            }
        }
    }
    if (input_open) close(input_end);
    return all_taken;
}

}  // namespace

child_process_outcome run_child_process(const char* program, std::string_view input,
                                        std::initializer_list<const char*> settings, std::size_t output_limit)
{
    child_process_outcome outcome;
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0) {
        outcome.start_error = errno;
        return outcome;
    }
    if (pipe(from_child) != 0) {
        outcome.start_error = errno;
        close(to_child[0]);
        close(to_child[1]);
        return outcome;
    }
    for (int end : {to_child[1], from_child[0]}) fcntl(end, F_SETFD, FD_CLOEXEC);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, to_child[0]);
    posix_spawn_file_actions_addclose(&actions, from_child[1]);
    char* arguments[] = {const_cast<char*>(program), nullptr};
    std::vector<char*> environment = environment_with(settings);
    pid_t child;
    int error = posix_spawnp(&child, program, &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    close(to_child[0]);
    close(from_child[1]);
    if (error != 0) {
        close(to_child[1]);
        close(from_child[0]);
        outcome.start_error = error;
        return outcome;
    }
    // The child may stop reading early; its exit status then tells why.
    std::signal(SIGPIPE, SIG_IGN);
    bool all_taken = exchange(to_child[1], from_child[0], input, outcome.output, output_limit);
    close(from_child[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.succeeded = all_taken && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return outcome;
}

}  // namespace sdof_frf
