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
// the other; returns whether all of the input was taken and nothing failed on the way. The
// caller's SIGPIPE must be ignored: a child that stops reading is a failed write here.
bool exchange(int input_end, int output_end, std::string_view input, std::string& output, std::size_t output_limit)
{
    bool input_open = true, all_taken = input.empty(), failed = false;
    if (input.empty()) {
        close(input_end);
        input_open = false;
    }
    for (;;) {
        pollfd ready[2] = {{output_end, POLLIN, 0}, {input_open ? input_end : -1, POLLOUT, 0}};
        if (poll(ready, 2, -1) < 0) {
            if (errno == EINTR) continue;
            failed = true;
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
            } else if (got == 0) {
                break;  // every writer is gone: the program has ended or closed its outputs
            } else if (errno != EINTR && errno != EAGAIN) {
                failed = true;
                break;
            }
        }
    }
    if (input_open) close(input_end);
    return all_taken && !failed;
}

// The child's end of each pipe is dup'ed onto its standard descriptors, which keep no
// close-on-exec flag; every original end closes by itself on exec.
struct child_pipes {
    int to_child[2] = {-1, -1};
    int from_child[2] = {-1, -1};
};

void close_pipes(child_pipes& pipes)
{
    for (int end : {pipes.to_child[0], pipes.to_child[1], pipes.from_child[0], pipes.from_child[1]})
        if (end >= 0) close(end);
}

// 0, or the system's error number.
int make_pipes(child_pipes& pipes)
{
    if (pipe2(pipes.to_child, O_CLOEXEC) != 0 || pipe2(pipes.from_child, O_CLOEXEC) != 0) {
        int error = errno;
        close_pipes(pipes);
        return error;
    }
    // Our end of the input never blocks the exchange; the child's stays a blocking pipe.
    int flags = fcntl(pipes.to_child[1], F_GETFL);
    if (flags == -1 || fcntl(pipes.to_child[1], F_SETFL, flags | O_NONBLOCK) == -1) {
        int error = errno;
        close_pipes(pipes);
        return error;
    }
    return 0;
}

}  // namespace

child_process_outcome run_child_process(const char* program, std::initializer_list<const char*> arguments,
                                        std::string_view input, std::initializer_list<const char*> settings,
                                        std::size_t output_limit)
{
    child_process_outcome outcome;
    child_pipes pipes;
    if (int error = make_pipes(pipes)) {
        outcome.start_error = error;
        return outcome;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipes.to_child[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipes.from_child[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipes.from_child[1], STDERR_FILENO);
    std::vector<char*> argument_list{const_cast<char*>(program)};
    for (const char* argument : arguments) argument_list.push_back(const_cast<char*>(argument));
    argument_list.push_back(nullptr);
    std::vector<char*> environment = environment_with(settings);
    // A child can only be waited for while SIGCHLD is not ignored (some service managers and
    // shells start us so): with it ignored the system reaps the child itself and its status is
    // lost. Default while the child lives, as it was afterwards; the child starts with it at the
    // default either way.
    struct sigaction default_action {}, previous_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(SIGCHLD, &default_action, &previous_action);
    pid_t child;
    int error = posix_spawnp(&child, program, &actions, nullptr, argument_list.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipes.to_child[0]);
    close(pipes.from_child[1]);
    if (error != 0) {
        close(pipes.to_child[1]);
        close(pipes.from_child[0]);
        sigaction(SIGCHLD, &previous_action, nullptr);
        outcome.start_error = error;
        return outcome;
    }
    bool all_taken = exchange(pipes.to_child[1], pipes.from_child[0], input, outcome.output, output_limit);
    close(pipes.from_child[0]);
    int status = 0;
    pid_t waited;
    do waited = waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    sigaction(SIGCHLD, &previous_action, nullptr);
    // A child whose end cannot be told has not succeeded.
    outcome.succeeded = waited == child && all_taken && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return outcome;
}

}  // namespace sdof_frf
