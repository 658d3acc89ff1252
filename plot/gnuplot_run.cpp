/*
 * Runs gnuplot as a child process with the script as its input and turns a failure to start it, or
 * a failed run, into a message for the caller.
 */
#include "plot/gnuplot_run.h"

#include <cerrno>

#include "platform/child_process.h"
#include "platform/system_reason.h"

namespace sdof_frf {

bool run_gnuplot(const std::string& script, std::string& problem)
{
    child_process_outcome outcome = run_child_process("gnuplot", script);
    if (outcome.start_error != 0) {
        problem = std::string("cannot run gnuplot: ") + system_reason(outcome.start_error);
        // ENOENT means the program was not found, so the message adds which package to install.
        if (outcome.start_error == ENOENT) problem += " (install the gnuplot-nox package)";
        return false;
    }
    if (!outcome.succeeded) {
        problem = "gnuplot failed to draw the picture";
        return false;
    }
    return true;
}

}  // namespace sdof_frf
