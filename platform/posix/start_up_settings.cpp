#include "platform/start_up_settings.h"

#include <cfenv>
#include <csignal>

namespace sdof_frf {

namespace {

void set_floating_point_environment()
{
    // Round to nearest in double precision; nothing traps, so 0/0 gives the default NaN.
    std::fesetround(FE_TONEAREST);
    std::feclearexcept(FE_ALL_EXCEPT);
    fedisableexcept(FE_ALL_EXCEPT);
}

void set_signal_dispositions()
{
    // A reader that went away or a file size limit is a failed write, reported like any
    // other, never the death of the process with result buffers still unwritten.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace

void apply_start_up_settings()
{
    set_floating_point_environment();
    set_signal_dispositions();
}

}  // namespace sdof_frf
