#include "run_command/run_description.h"

#include <cmath>
#include <limits>

#include "run_command/run_grid.h"
#include "text/json_text.h"

namespace sdof_frf {

namespace {

constexpr double none = std::numeric_limits<double>::quiet_NaN();  // written as null

std::string_view grid_kind_name(grid_kind kind)
{
    switch (kind) {
    case grid_kind::step: return "step";
    case grid_kind::points_per_decade: return "points_per_decade";
    case grid_kind::frequencies: return "frequencies";
    }
    return "";
}

void add_number(std::string& json, std::string_view key, double value)
{
    append_json_key(json, key);
    append_json_number(json, value);
}

void add_text(std::string& json, std::string_view key, std::string_view value)
{
    append_json_key(json, key);
    append_json_string(json, value);
}

}  // namespace

std::string describe_run(const run_options& options, const system_parameters& model, const frequency_grid& grid,
                         const std::vector<std::string>& files)
{
    std::string json = "{";
    add_text(json, "program", "sdof_frf_run");
    add_text(json, "version", SDOF_FRF_VERSION);
    add_text(json, "units", name_of(model.unit_system));
    add_number(json, "mass", model.mass);
    add_number(json, "mass_given", options.mass.value_or(none));
    add_number(json, "stiffness", model.stiffness);
    add_number(json, "natural_frequency_hz", model.natural_frequency);
    const bool ratio_given = model.damping_format == damping_input::damping_ratio;
    add_text(json, "damping_given", model.hysteretic ? "loss_factor" : ratio_given ? "damping_ratio" : "q");
    // Structural damping has no ratio, Q or coefficient of a damper: their fields are NaN, null.
    add_number(json, "damping_ratio", model.damping_ratio);
    add_number(json, "q", model.amplification_factor);
    // c = 2ζ√(km), in N·s/m or lbf·s/in.
    add_number(json, "damping_coefficient", (model.damping_ratio + model.damping_ratio) * std::sqrt(model.stiffness * model.mass));
    add_number(json, "loss_factor", model.hysteretic ? model.loss_factor : none);
    append_json_key(json, "grid");
    json += "{";
    add_text(json, "kind", grid_kind_name(grid.kind));
    add_number(json, "from_hz", first_frequency(grid));
    add_number(json, "to_hz", last_frequency(grid));
    add_number(json, "step_hz", grid.kind == grid_kind::step ? grid.step : none);
    add_number(json, "points_per_decade",
               grid.kind == grid_kind::points_per_decade ? static_cast<double>(grid.points_per_decade) : none);
    add_number(json, "points", static_cast<double>(grid.point_count));
    json += "}";
    append_json_key(json, "files");
    json += "[";
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (i > 0) json += ", ";
        append_json_string(json, files[i]);
    }
    json += "]";
    append_json_key(json, "csv");
    if (options.csv.empty())
        json += "null";
    else
        append_json_string(json, options.csv);
    append_json_key(json, "uff");
    if (options.uff.empty()) {
        json += "null";
    } else {
        append_json_string(json, options.uff);
        add_text(json, "uff_form", options.uff_form == uff58_form::binary ? "binary" : "ascii");
    }
    json += "}\n";
    return json;
}

}  // namespace sdof_frf
