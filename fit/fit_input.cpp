/*
 * Reads the fit's input through read_measured_input, with usage errors reported against the fit
 * command's spec. It turns a failed read into its exit status, then refuses a function of the
 * base's motion.
 */
#include "fit/fit_input.h"

#include "formats/measured_input.h"

namespace sdof_frf {

int read_fit_input(const fit_options& options, measured_frf& measured, value_form& form, const error_channel& errors)
{
    measured_request request{options.input, options.table, options.variables, options.record, options.function,
                             options.unit_system, "--function"};
    const reading_outcome outcome = read_measured_input(
        request, [&](std::initializer_list<std::string_view> parts) { report_usage_error(fit_command_spec(), errors, parts); },
        measured, form, errors);
    // Every outcome other than read maps to its own exit status; messages were already reported
    // during the read.
    if (outcome != reading_outcome::read) return exit_status_of(outcome);
    // The function is known here after a successful read, so the dereference relies on that.
    if (!is_force_function(*measured.function)) {
        report_error(errors, {shown_safely(options.input), " holds ", entry_of(*measured.function).name,
                              ", a function of the base's motion: sdof_frf_fit fits the functions of a force on the mass"});
        return exit_failure;
    }
    return exit_success;
}

}  // namespace sdof_frf
