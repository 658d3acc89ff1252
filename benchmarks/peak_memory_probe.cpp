// peak_memory_probe PROGRAM [ARGUMENT ...]: runs the program, its output to /dev/null, and
// prints its largest resident set in KiB (nothing, and exit 1, when it fails).
//
// Why a process of its own: the system counts in a child's peak the resident set of the
// process that started it, as it stood when the child began (the child starts as a copy, or a
// borrower, of its parent's memory). A benchmark that has drawn pictures itself is tens of
// MiB; this probe is a few hundred KiB, so what it reports is the program's own.
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    if (posix_spawn(&child, argv[1], &actions, nullptr, argv + 1, environ) != 0) return 1;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
    std::printf("%ld\n", usage.ru_maxrss);
    return 0;
}
