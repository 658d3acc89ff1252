#include "response/frequency_sweep.h"

#include "model/circle_constants.h"
#include "response/ordered_arithmetic.h"
#include "results/csv_table.h"
#include "results/result_record.h"

namespace sdof_frf {

sweep_point form_sweep_point(std::int32_t point_index, const system_parameters& model)
{
    sweep_point point;
    point.frequency = static_cast<double>(point_index) * model.frequency_step;
    point.frequency_ratio = over(point.frequency, model.natural_frequency);
    point.omega = two_pi * point.frequency;
    point.omega_n = two_pi * model.natural_frequency;
    point.omega_squared = square(point.omega);
    point.omega_n_squared = square(point.omega_n);
    return point;
}

void run_frequency_sweep(const system_parameters& model, std::int64_t point_count, output_file_table& files)
{
    sweep_grid(model, point_count, [&files](const sweep_point& point, const point_values& values) {
        write_result_lines(files, point.frequency, values);
        return true;
    });
}

}  // namespace sdof_frf
