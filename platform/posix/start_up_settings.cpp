#include "platform/start_up_settings.h"

#include <cerrno>
#include <cfenv>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace sdof_frf {

namespace {

void set_floating_point_environment()
{
    // Round to nearest in double precision; nothing traps, so 0/0 gives the default NaN.
    std::fesetround(FE_TONEAREST);
    std::feclearexcept(FE_ALL_EXCEPT);
    fedisableexcept(FE_ALL_EXCEPT);
}

}  // namespace

void ignore_broken_pipes() { std::signal(SIGPIPE, SIG_IGN); }

void end_as_broken_pipe()
{
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t pipe_only;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    sigprocmask(SIG_UNBLOCK, &pipe_only, nullptr);
    raise(SIGPIPE);
    std::_Exit(1);  // only where the signal could not end the process
}

standard_descriptors open_missing_standard_descriptors()
{
    // The lowest free number is taken by the next open, so each closed one of 0, 1, 2 is
    // filled in turn; a result file opened later can then never become standard output.
    bool closed[3] = {false, false, false};
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        closed[descriptor] = true;
        int opened = open("/dev/null", O_RDWR | O_NOCTTY);
        if (opened >= 0 && opened != descriptor) {
            dup2(opened, descriptor);
            close(opened);
        }
    }
    return {closed[0], closed[1], closed[2]};
}

standard_descriptors apply_start_up_settings()
{
    const standard_descriptors found = open_missing_standard_descriptors();
    set_floating_point_environment();
    // A reader that went away or a file size limit is a failed write, reported like any
    // other, never the death of the process with result buffers still unwritten.
    ignore_broken_pipes();
    std::signal(SIGXFSZ, SIG_IGN);
    return found;
}

}  // namespace sdof_frf
