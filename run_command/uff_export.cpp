#include "run_command/uff_export.h"

#include <charconv>
#include <cmath>

#include "response/frequency_sweep.h"
#include "text/message_number.h"

namespace sdof_frf {

namespace {

// "name=value unit", the value with 6 significant digits as %g writes it.
std::string part(std::string_view name, double value, std::string_view unit)
{
    std::string shown = std::string(name) + "=" + text_with_digits(value, 6);
    if (!unit.empty()) shown.append(" ").append(unit);
    return shown;
}

// A step grid in hertz is its first frequency and step; in another unit each point is turned
// into hertz on its own, and the record holds every one.
bool evenly_spaced(const frequency_grid& grid) { return grid.kind == grid_kind::step && grid.unit == frequency_unit::hz; }

}  // namespace

std::string uff_system_line(const system_parameters& model)
{
    const bool metric = model.unit_system == units::metric;
    const std::string parts[] = {
        "sdof_frf_run " SDOF_FRF_VERSION,
        metric ? "metric" : "english",
        part("m", model.mass, metric ? "kg" : "lbf*s2/in"),
        part("k", model.stiffness, metric ? "N/m" : "lbf/in"),
        model.hysteretic ? part("eta", model.loss_factor, "") : part("zeta", model.damping_ratio, ""),
        // c = 2ζ√(km), as the run's description gives it.
        model.hysteretic ? std::string()
                         : part("c", (model.damping_ratio + model.damping_ratio) * std::sqrt(model.stiffness * model.mass),
                                metric ? "N*s/m" : "lbf*s/in"),
    };
    std::string line;
    for (const std::string& each : parts) {
        if (each.empty() || line.size() + 1 + each.size() > 80) continue;
        if (!line.empty()) line += ' ';
        line += each;
    }
    return line;
}

std::optional<double> ascii_abscissa_fault(const frequency_grid& grid)
{
    // The reader makes an even record's frequencies as minimum + index × increment, as the grid does.
    if (evenly_spaced(grid)) {
        for (double value : {grid.from, grid.step})
            if (!uff58_abscissa_reads_back(value)) return value;
        return std::nullopt;
    }
    for (std::int64_t index = 0; index < grid.point_count; ++index)
        if (const double frequency = frequency_at(grid, index); !uff58_abscissa_reads_back(frequency)) return frequency;
    return std::nullopt;
}

namespace {

// A record of the grid: its function (or a response's spectrum), id and the system.
uff58_record record_on(const frequency_grid& grid, const system_parameters& model, const std::string& system_line,
                       transfer_function function, int id, std::optional<uff58_spectrum> spectrum)
{
    return {function,          id,         system_line, model.unit_system, static_cast<std::size_t>(grid.point_count),
            evenly_spaced(grid), grid.from, grid.step,  std::move(spectrum)};
}

// One record: its header, the grid swept for the functions `swept` with each point's complex
// value as `value_of(point, values)` makes it, then its end.
template <typename ValueOf>
void write_swept_record(text_stream& file, uff58_form form, const uff58_record& record, const system_parameters& model,
                        const frequency_grid& grid, const function_set& swept, ValueOf&& value_of)
{
    uff58_writer writer{};
    begin_uff58_record(file, writer, form, record);
    sweep_grid(model, grid, swept, [&](const sweep_point& point, const point_values& values) {
        const std::pair<double, double> value = value_of(point, values);
        put_uff58_point(file, writer, point.frequency, value.first, value.second);
        return file.failure == 0;
    });
    end_uff58_record(file, writer);
}

}  // namespace

void write_uff_records(text_stream& file, uff58_form form, const system_parameters& model, const frequency_grid& grid,
                       const function_set& functions)
{
    const std::string system_line = uff_system_line(model);
    for (transfer_function function : all_transfer_functions) {
        if (!functions.contains(function)) continue;
        function_set one{};
        one.has[index_of(function)] = true;
        // The same id in every run: the function's place in the catalogue.
        const uff58_record record =
            record_on(grid, model, system_line, function, static_cast<int>(index_of(function)) + 1, std::nullopt);
        write_swept_record(file, form, record, model, grid, one, [function](const sweep_point&, const point_values& values) {
            const transfer_value& value = values[index_of(function)];
            return std::pair{value.real, value.imag};
        });
        if (file.failure != 0) return;
    }
}

void write_uff_response_records(text_stream& file, uff58_form form, const system_parameters& model,
                                const frequency_grid& grid, const excitation& stated)
{
    const std::string system_line = uff_system_line(model);
    const std::array<response_quantity, responses_per_excitation> responses = responses_of(stated.kind);
    for (std::size_t i = 0; i < responses.size(); ++i) {
        const response_entry& entry = entry_of(responses[i]);
        // Ids after the functions'.
        const uff58_record record = record_on(
            grid, model, system_line, transfer_function::transmissibility, transfer_function_count + 1 + static_cast<int>(i),
            uff58_spectrum{std::string(entry.title), std::string(entry.short_title), entry.quantity,
                           std::string(unit_of(entry.quantity, model.unit_system, stated.acceleration_in_g))});
        write_swept_record(file, form, record, model, grid, functions_for(stated.kind),
                           [&](const sweep_point& point, const point_values& values) {
                               response_values formed{};
                               form_responses(stated, model, point, values, formed);
                               return std::pair{formed[i].real, formed[i].imag};
                           });
        if (file.failure != 0) return;
    }
}

}  // namespace sdof_frf
