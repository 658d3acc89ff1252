/*
 * Forms the quantities shared by every function at one frequency and the list of wanted functions
 * in catalogue order, which sweep_grid uses. run_frequency_sweep then writes one line per point to
 * the result files.
 */
#include "response/frequency_sweep.h"

#include "units/circle_constants.h"
#include "response/ordered_arithmetic.h"
#include "results/result_record.h"

namespace sdof_frf {

sweep_point form_sweep_point(double frequency, const system_parameters& model)
{
    sweep_point point;
    point.frequency = frequency;
    // Because `over` passes on its left operand's NaN, a NaN frequency keeps its own NaN in the
    // ratio.
    point.frequency_ratio = over(point.frequency, model.natural_frequency);
    point.omega = two_pi * point.frequency;
    point.omega_n = two_pi * model.natural_frequency;
    point.omega_squared = square(point.omega);
    point.omega_n_squared = square(point.omega_n);
    return point;
}

function_list list_of(const function_set& set)
{
    function_list list;
    for (transfer_function function : all_transfer_functions)
        if (set.contains(function)) list.functions[list.count++] = function;
    return list;
}

void run_frequency_sweep(const system_parameters& model, const frequency_grid& grid, output_file_table& files)
{
    sweep_grid(model, grid, files.functions, [&files](const sweep_point& point, const point_values& values) {
        write_result_lines(files, make_result_line_lead(point.frequency), values);
        // Always true: the sweep never ends early, and every grid point is written.
        return true;
    });
}

}  // namespace sdof_frf
