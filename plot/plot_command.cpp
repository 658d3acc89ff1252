#include "plot/plot_command.h"

#include <cmath>
#include <filesystem>
#include <memory>

#include "stream/gnuplot_run.h"
#include "fitting/frf_fit.h"
#include "formats/measured_input.h"
#include "plot/measured_overlay.h"
#include "plot/picture_output.h"
#include "plot/plot_data.h"
#include "plot/plot_script.h"
#include "plot/result_reading.h"
#include "stream/message_text.h"
#include "text/gnuplot_text.h"

namespace sdof_frf {

namespace {

// Every run is there, a folder or a table, before anything is made or drawn; false after a
// message that names it and what is wrong with it.
bool check_runs(const plot_options& options, const error_channel& errors)
{
    for (const std::string& folder : options.folders) {
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(folder, error);
        if (!std::filesystem::exists(status)) {
            report_error(errors, {shown_safely(folder), ": no such folder"});
            return false;
        }
        if (!std::filesystem::is_directory(status) && folder.ends_with(".out")) {
            report_error(errors, {shown_safely(folder), ": not a folder (name the folder that holds the result files)"});
            return false;
        }
    }
    return true;
}

// How each run's values come into the picture's units: those of --units, else of the first run
// whose units its description tells. A run without a description is taken to be in --units
// when given; its units are unknown otherwise, and then no label names units.
struct units_plan {
    picture_units labelled;
    std::vector<unit_factors> factors;
    std::vector<std::string> notes;
};

units_plan plan_units(const plot_options& options, const std::vector<std::unique_ptr<run_reader>>& readers)
{
    units_plan plan;
    std::optional<units> target = options.unit_system;
    for (const auto& reader : readers)
        if (!target && reader->description) target = reader->description->unit_system;
    bool all_known = true;
    for (const auto& reader : readers) {
        unit_factors factors = no_conversion;
        std::string note;
        if (reader->description && target && reader->description->unit_system != *target) {
            const bool to_metric = *target == units::metric;
            for (transfer_function function : all_transfer_functions) {
                const double factor = metric_factor(entry_of(function).of);
                factors[index_of(function)] = to_metric ? factor : 1.0 / factor;
            }
            // Lengths and their rates by the inch, forces by the pound-force; g stays g.
            const bool in_g = reader->description->stated && reader->description->stated->acceleration_in_g;
            for (std::size_t i = 0; i < response_entries.size(); ++i) {
                const physical_quantity quantity = response_entries[i].quantity;
                const dimension of = quantity == physical_quantity::force ? dimension{0, 1} : dimension{1, 0};
                const double factor = quantity == physical_quantity::acceleration && in_g ? 1.0 : metric_factor(of);
                factors[factor_index(static_cast<response_quantity>(i))] = to_metric ? factor : 1.0 / factor;
            }
            note = to_metric ? "converted from English units" : "converted from metric units";
        } else if (!reader->description && !options.unit_system) {
            all_known = false;
            note = "units unknown";
        }
        plan.factors.push_back(factors);
        plan.notes.push_back(note);
    }
    if (all_known) plan.labelled = target;
    // Where no run's units are known there is nothing to tell apart.
    bool any_known = false;
    for (const auto& reader : readers) any_known = any_known || reader->description.has_value();
    if (!any_known)
        for (std::string& note : plan.notes) note.clear();
    return plan;
}

// The panels asked for, or every function the runs hold in catalogue order, then the Nyquist
// plot where a run holds the compliance.
std::vector<panel_item> panels_of(const plot_options& options, const std::vector<plot_run>& runs)
{
    if (!options.panels.empty()) return options.panels;
    std::vector<panel_item> panels;
    for (transfer_function function : all_transfer_functions) {
        bool held = false;
        for (const plot_run& run : runs) held = held || run.data->present[index_of(function)];
        if (held) panels.push_back({false, function, std::nullopt});
    }
    for (std::size_t i = 0; i < response_entries.size(); ++i) {
        bool held = false;
        for (const plot_run& run : runs) held = held || run.data->responses[i];
        if (held) panels.push_back({false, transfer_function::nd_compliance, static_cast<response_quantity>(i)});
    }
    bool compliance = false;
    for (const plot_run& run : runs) compliance = compliance || run.data->present[index_of(nyquist_function)];
    if (compliance) panels.push_back({true, nyquist_function, std::nullopt});
    return panels;
}

// Whether a run holds what a panel draws.
bool holds(const plot_data& data, const panel_item& item)
{
    if (item.nyquist) return data.present[index_of(nyquist_function)];
    if (item.response) return data.responses[static_cast<std::size_t>(*item.response)];
    return data.present[index_of(item.function)];
}

std::string_view panel_name(const panel_item& item)
{
    if (item.nyquist) return "nyquist";
    if (item.response) return entry_of(*item.response).name;
    return entry_of(item.function).name;
}

// Each panel asked for, held by every run; or, with --skip-missing, drawn for the runs that
// hold it and said for the others. False after a message naming the run and the panel.
bool check_panels(const plot_options& options, const std::vector<plot_run>& runs, const error_channel& errors)
{
    for (const panel_item& item : options.panels) {
        bool any = false;
        for (const plot_run& run : runs) any = any || holds(*run.data, item);
        for (const plot_run& run : runs) {
            if (run.drawn_as != plot_run::kind::run || holds(*run.data, item)) continue;
            if (!options.skip_missing || !any) {
                report_error(errors, {shown_safely(run.folder), " holds no ", panel_name(item), " for the panel --panels asks for",
                                      options.skip_missing ? " (nor does any other run)" : " (--skip-missing draws the others)"});
                return false;
            }
            report_error(errors, {"note: ", shown_safely(run.folder), " is left out of the ", panel_name(item),
                                  " panel: it holds no ", panel_name(item)});
        }
    }
    return true;
}

// A logarithmic frequency axis where asked, or where every run's description tells of a
// logarithmic grid, unless a linear one is asked.
bool logarithmic_frequency(const plot_options& options, const std::vector<std::unique_ptr<run_reader>>& readers)
{
    if (options.log_frequency || options.linear_frequency) return options.log_frequency;
    for (const auto& reader : readers)
        if (!reader->description || !reader->description->logarithmic_grid) return false;
    return true;
}

// The measurement of --measured (and the model --fit fits to it) as runs of their own, drawn
// as points and a dashed line. The exit status of a refusal after its message, or 0.
int add_measurement(const plot_options& options, picture_units labelled, std::vector<plot_run>& runs, const error_channel& errors)
{
    measured_frf measured;
    value_form form = value_form::real_imag;
    const reading_outcome outcome = read_measured_input(
        *options.measured,
        [&](std::initializer_list<std::string_view> parts) { report_usage_error(plot_command_spec(), errors, parts); },
        measured, form, errors);
    if (outcome != reading_outcome::read) return exit_status_of(outcome);
    const transfer_function function = *measured.function;
    // Into the picture's units where the measurement's own labels tell another system.
    double factor = 1.0;
    if (labelled && measured.unit_system && *measured.unit_system != *labelled) {
        const double to_metric = metric_factor(entry_of(function).of);
        factor = *labelled == units::metric ? to_metric : 1.0 / to_metric;
    }
    const plot_axes axes{options.log_frequency, options.magnitude, false, options.unwrap_phase};
    std::string name = options.measured->input == "-" ? "standard input" : options.measured->input;
    if (measured.record) name += ", record " + std::to_string(*measured.record);
    plot_run points{name, std::make_unique<plot_data>(), "", plot_run::kind::measured, "measured: " + name};
    collect_measured_data(measured, axes, factor, *points.data);
    runs.push_back(std::move(points));
    if (!options.fit) return exit_success;
    if (!is_force_function(function)) {
        report_error(errors, {shown_safely(name), " holds ", entry_of(function).name,
                              ", a function of the base's motion: --fit fits the functions of a force on the mass"});
        return exit_failure;
    }
    const fit_result fit = fit_frf({measured.frequency, measured.real, measured.imag},
                                   {function, std::nullopt, std::nullopt, false, fit_weighting::uniform, fit_error_kind::standard});
    if (!fit.failure.empty()) {
        report_error(errors, {shown_safely(name), ": ", fit.failure});
        return exit_failure;
    }
    for (const std::string& warning : fit.warnings) report_error(errors, {"warning: ", shown_safely(name), ": ", warning});
    plot_run model{"fit", std::make_unique<plot_data>(), "", plot_run::kind::fitted, fitted_legend(fit)};
    collect_fitted_data(fit, function, measured.frequency.front(), measured.frequency.back(), axes, factor, *model.data);
    runs.push_back(std::move(model));
    return exit_success;
}

}  // namespace

int run_plot_command(const plot_options& options, const error_channel& errors)
{
    if (!check_runs(options, errors)) return exit_failure;
    replaced_output picture;
    if (int refused = prepare_picture(options, picture, errors)) return refused;
    if (options.unknown_extension) {
        report_usage_error(plot_command_spec(), errors, {"--output ", shown_safely(options.output),
                                                          ": the picture's name ends in .svg, .png or .pdf"});
        discard_replaced_output(picture);
        return exit_bad_command_line;
    }

    std::vector<std::unique_ptr<run_reader>> readers;
    for (const std::string& folder : options.folders) {
        readers.push_back(std::make_unique<run_reader>());
        if (!open_run(folder, *readers.back(), errors)) {
            for (auto& reader : readers) close_run(*reader);
            discard_replaced_output(picture);
            return exit_failure;
        }
    }
    // One run after another, each thinned as it is read: memory holds what is drawn, no more.
    const units_plan units = plan_units(options, readers);
    plot_options drawn = options;
    drawn.log_frequency = logarithmic_frequency(options, readers);
    if (drawn.log_frequency && options.frequency_range && !(options.frequency_range->low > 0.0)) {
        report_usage_error(plot_command_spec(), errors,
                           {"--frequency-range starts above 0 Hz on a logarithmic frequency axis (or give --linear-frequency)"});
        for (auto& reader : readers) close_run(*reader);
        discard_replaced_output(picture);
        return exit_bad_command_line;
    }
    std::vector<plot_run> runs;
    bool read = true;
    for (std::size_t i = 0; i < readers.size(); ++i) {
        const std::string& name = options.labels.empty() ? options.folders[i] : options.labels[i];
        runs.push_back({name, std::make_unique<plot_data>(), units.notes[i], plot_run::kind::run, ""});
        read = read && collect_plot_data(*readers[i],
                                         {drawn.log_frequency, options.magnitude, options.mark_points, options.unwrap_phase},
                                         units.factors[i], *runs.back().data, errors);
        close_run(*readers[i]);
    }
    if (!read) {
        discard_replaced_output(picture);
        return exit_failure;
    }
    if (options.measured) {
        if (const int refused = add_measurement(drawn, units.labelled, runs, errors)) {
            discard_replaced_output(picture);
            return refused;
        }
    }
    if (!check_panels(options, runs, errors)) {
        discard_replaced_output(picture);
        return exit_failure;
    }
    drawn.panels = panels_of(options, runs);
    const picture_geometry geometry = plan_picture(drawn, drawn.panels.size(), runs.size());
    if (options.size && geometry.height + 0.5 < geometry.minimum_height) {
        const bool pdf = options.format == picture_format::pdf;
        const double unit = pdf ? pixels_per_inch : 1.0;
        const double least = pdf ? std::ceil(geometry.minimum_height / unit * 100.0) / 100.0 : std::ceil(geometry.minimum_height);
        report_usage_error(plot_command_spec(), errors,
                           {"--size ", gnuplot_number(options.size->width), "x", gnuplot_number(options.size->height), " is too small for ",
                            std::to_string(drawn.panels.size()), " panels: the smallest that fits is ",
                            gnuplot_number(options.size->width), "x", gnuplot_number(least)});
        discard_replaced_output(picture);
        return exit_bad_command_line;
    }
    if (!run_gnuplot(make_plot_script(runs, drawn, units.labelled, picture.writing_path), errors) ||
        (options.format == picture_format::svg && !set_picture_title(picture, picture_title(runs), errors))) {
        discard_replaced_output(picture);
        return exit_failure;
    }
    return put_output_in_place(picture, "the picture", errors) ? exit_success : exit_failure;
}

}  // namespace sdof_frf
