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

void write_result_lines(output_file_table& files, const sweep_point& point, const point_values& values)
{
    const result_line_lead lead = make_result_line_lead(point.frequency);  // once for the fourteen lines
    for (transfer_function function : all_transfer_functions) {
        const transfer_value& value = values[index_of(function)];
        write_result_record(files, slot_of(function, result_form::complex), lead, value.real, value.imag);
        write_result_record(files, slot_of(function, result_form::magnitude_phase), lead, value.magnitude,
                            value.phase);
    }
}

void write_csv_row(text_stream& table, const sweep_point& point, const point_values& values)
{
    double row[csv_column_count];
    double* next = row;
    *next++ = point.frequency;
    for (const transfer_value& value : values) {
        *next++ = value.real;
        *next++ = value.imag;
        *next++ = value.magnitude;
        *next++ = value.phase;
    }
    stream_put_line<longest_csv_row>(table, [&row](char* out) { return compose_csv_row(row, out); });
}

void run_frequency_sweep(const system_parameters& model, std::int64_t point_count, output_file_table& files)
{
    sweep_grid(model, point_count, [&files](const sweep_point& point, const point_values& values) {
        write_result_lines(files, point, values);
    });
}

}  // namespace sdof_frf
