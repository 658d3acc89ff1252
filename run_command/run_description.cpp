/*
 * Builds the JSON description a run leaves behind, and decides where it and the copy of a
 * frequency list go. describe_run writes one object key by key through the small add_ helpers,
 * each of which puts a key and then a number, a string, a list or null. It draws on the model, on
 * the grid through first_frequency and last_frequency, and on the options' paths. It ends with the
 * characteristic points that append_characteristic_points_json adds.
 */
#include "run_command/run_description.h"

#include <cmath>
#include <filesystem>
#include <limits>

#include "run_command/characteristic_report.h"
#include "run_command/run_grid.h"
#include "text/json_text.h"
#include "text/message_number.h"

namespace sdof_frf {

namespace {

// Used for each field the run was not given or that does not apply to its grid or its damping.
constexpr double none = std::numeric_limits<double>::quiet_NaN();  // written as null

std::string_view grid_kind_name(grid_kind kind)
{
    switch (kind) {
    case grid_kind::step: return "step";
    case grid_kind::points_per_decade: return "points_per_decade";
    case grid_kind::frequencies: return "frequencies";
    }
    // Reached only for a value that no case names; the kind is then written as an empty string.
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

// A path as given, or null where none was.
void add_path(std::string& json, std::string_view key, const std::string& path)
{
    append_json_key(json, key);
    if (path.empty()) json += "null";
    else append_json_string(json, path);
}

// A path made absolute and plain, its links left as they are; null for none or standard output.
void add_resolved(std::string& json, std::string_view key, const std::string& path)
{
    append_json_key(json, key);
    std::error_code error;
    // An empty path or "-" (standard input or output) resolves to nothing. Otherwise absolute
    // joins a relative path to the current folder, and lexically_normal drops "." and ".." parts
    // by the text alone, so "a/./b/../c" becomes the current folder followed by "a/c".
    const std::filesystem::path resolved = path.empty() || path == "-"
                                               ? std::filesystem::path()
                                               : std::filesystem::absolute(path, error).lexically_normal();
    // A failure of absolute comes back through error rather than as an exception, and it also
    // gives null.
    if (resolved.empty() || error) json += "null";
    else append_json_string(json, resolved.string());
}

void add_list(std::string& json, std::string_view key, const std::vector<std::string>& items)
{
    append_json_key(json, key);
    json += "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) json += ", ";
        append_json_string(json, items[i]);
    }
    json += "]";
}

}  // namespace

std::string description_path(const run_options& options)
{
    // The folder comes first: a run that writes result files describes itself there whatever its
    // --csv or --uff. So --csv t.csv with result files gives FOLDER/sdof_frf_run.json, while
    // --only-csv --csv t.csv gives t.csv.json.
    if (writes_result_files(options)) return options.folder + "/" + std::string(run_description_name);
    if (!options.csv.empty() && options.csv != "-") return options.csv + ".json";
    // Reached with the table on standard output or with no table, so --csv - --uff r.uff gives
    // r.uff.json.
    if (!options.uff.empty() && options.uff != "-") return options.uff + ".json";
    return {};
}

std::string frequencies_copy_path(const std::string& description)
{
    const std::string_view json = ".json";
    // Only a trailing .json is replaced: t.csv.json gives t.csv.frequencies, and a name without
    // it, such as runs/x, gives runs/x.frequencies.
    return (description.ends_with(json) ? description.substr(0, description.size() - json.size()) : description) +
           ".frequencies";
}

std::string frequencies_copy_text(const std::vector<double>& frequencies)
{
    std::string text;
    // Each value goes on its own line, the last one included; an empty list gives an empty text.
    for (double frequency : frequencies) text += shortest_text(frequency) + "\n";
    return text;
}

std::string describe_run(const run_options& options, const system_parameters& model, const frequency_grid& grid,
                         const std::vector<std::string>& files, const std::string& frequencies_copy,
                         const characteristic_points& points)
{
    std::string json = "{";
    add_text(json, "program", "sdof_frf_run");
    add_text(json, "version", SDOF_FRF_VERSION);
    add_list(json, "command_line", options.command_line);
    add_text(json, "units", name_of(model.unit_system));
    add_number(json, "mass", model.mass);
    // mass is the model's value after derivation; mass_given is --mass as read, and null when the
    // mass was derived.
    add_number(json, "mass_given", options.mass.value_or(none));
    add_number(json, "stiffness", model.stiffness);
    add_number(json, "natural_frequency_hz", model.natural_frequency);
    const bool ratio_given = model.damping_format == damping_input::damping_ratio;
    // Structural damping is tested first, because its model keeps a NaN ratio and Q and its
    // damping_format is not set from the options.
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
    // Only a step grid has a step; in_hertz converts it from the unit it was given in.
    add_number(json, "step_hz", grid.kind == grid_kind::step ? in_hertz(grid.step, grid.unit) : none);
    add_number(json, "points_per_decade",
               grid.kind == grid_kind::points_per_decade ? static_cast<double>(grid.points_per_decade) : none);
    add_number(json, "points", static_cast<double>(grid.point_count));
    // The unit --step, --from, --to, the list and --isolation-at were given in; the numbers
    // above are in Hz.
    add_text(json, "frequency_unit", symbol_of(grid.unit));
    add_path(json, "frequencies_file", options.frequencies);
    // The list's path is written both as given and resolved; "-" for standard input resolves to
    // null.
    add_resolved(json, "frequencies_file_resolved", options.frequencies);
    add_path(json, "frequencies_copy", frequencies_copy);
    json += "}";
    std::vector<std::string> functions;
    for (transfer_function function : all_transfer_functions)
        if (options.functions.contains(function)) functions.emplace_back(entry_of(function).name);
    add_list(json, "functions", functions);
    append_json_key(json, "excitation");
    // With no stated excitation this writes null. Otherwise it writes the kind, the amplitude and
    // its units, then each response of that kind by name and unit, with accelerations in g when
    // the excitation asks for them.
    if (const std::optional<excitation>& stated = options.stated_excitation) {
        json += "{";
        add_text(json, "kind", entry_of(stated->kind).name);
        add_number(json, "amplitude", stated->amplitude);
        add_text(json, "unit", amplitude_unit_of(stated->kind, model.unit_system, stated->acceleration_in_g));
        add_text(json, "acceleration_unit", unit_of(physical_quantity::acceleration, model.unit_system, stated->acceleration_in_g));
        append_json_key(json, "responses");
        json += "[";
        for (response_quantity response : responses_of(stated->kind)) {
            // A comma goes before every response but the first, which is found because the array's
            // opening bracket is still the last character.
            if (json.back() != '[') json += ", ";
            json += "{";
            add_text(json, "name", entry_of(response).name);
            add_text(json, "unit", unit_of(entry_of(response).quantity, model.unit_system, stated->acceleration_in_g));
            json += "}";
        }
        json += "]}";
    } else {
        json += "null";
    }
    add_list(json, "files", files);
    // Without result files both folder fields are null, even when --folder was given.
    add_path(json, "folder", writes_result_files(options) ? options.folder : std::string());
    add_resolved(json, "folder_resolved", writes_result_files(options) ? options.folder : std::string());
    add_path(json, "csv", options.csv);
    add_resolved(json, "csv_resolved", options.csv);
    add_path(json, "uff", options.uff);
    // uff_form appears only when a universal file was asked for, so the set of keys differs
    // between runs.
    if (!options.uff.empty()) add_text(json, "uff_form", options.uff_form == uff58_form::binary ? "binary" : "ascii");
    add_resolved(json, "uff_resolved", options.uff);
    append_characteristic_points_json(json, points);
    json += "}\n";
    return json;
}

}  // namespace sdof_frf
