/*
 * Runs one fit of one record; --modes and --all-records go wholly to run_modes_fit. The file
 * outputs named on the command line are checked apart from one another and from the input, then
 * each is prepared before anything is read. The input is then read and fitted, and each output is
 * written under its prepared name and put in place only after all are written. Any refusal or
 * failure along the way discards every prepared output.
 */
#include "fit/fit_command.h"

#include <vector>

#include "fit/fit_input.h"
#include "fit/fit_modes.h"
#include "fit/fit_picture.h"
#include "fit/fit_report.h"
#include "fitting/frf_fit.h"
#include "platform/descriptor_io.h"
#include "stream/message_text.h"
#include "stream/print_formatted.h"
#include "stream/replaced_output.h"
#include "text/gnuplot_text.h"

namespace sdof_frf {

namespace {

// `given` refers to the option's own string, so the fit_options must outlive this entry; `file`
// starts empty and is filled by prepare_replaced_output.
struct fit_output {
    const char* option;
    const char* what;
    const std::string& given;
    replaced_output file;
};

// No two outputs, and no output and the input, may name one file.
int check_outputs_apart(const fit_options& options, const std::vector<fit_output*>& outputs, const error_channel& errors)
{
    // Each unordered pair is compared once: with three outputs, (0,1), (0,2) and (1,2); "-" is
    // standard output, names no file and is skipped on both sides.
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        if (outputs[i]->given == "-") continue;
        if (names_same_file(outputs[i]->given, options.input)) {
            report_error(errors, {outputs[i]->option, " ", shown_safely(outputs[i]->given), " names the input, which ",
                                  outputs[i]->what, " would overwrite"});
            return exit_bad_command_line;
        }
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            if (outputs[j]->given != "-" && names_same_file(outputs[i]->given, outputs[j]->given)) {
                report_error(errors, {outputs[i]->option, " and ", outputs[j]->option, " name one file, ",
                                      shown_safely(outputs[i]->given)});
                return exit_bad_command_line;
            }
        }
    }
    return 0;
}

bool write_model_file(fit_output& output, const measured_frf& measured, const fit_result& fit,
                      const error_channel& errors)
{
    // A negative descriptor ends the write at once; otherwise the result is stream_close's, so a
    // failure met while closing also fails the model table.
    const int descriptor = open_replaced_output(output.file, errors);
    if (descriptor < 0) return false;
    text_stream table;
    attach_stream(table, descriptor, output.given.c_str(), false, errors, line_end_style::lf);
    write_model_table(table, measured, fit);
    return stream_close(table);
}

void discard_all(const std::vector<fit_output*>& outputs)
{
    for (fit_output* output : outputs) discard_replaced_output(output->file);
}

}  // namespace

int run_fit_command(const fit_options& options, text_stream& output, const error_channel& errors)
{
    // Those runs make their own output checks, so nothing below applies to them.
    if (options.modes || options.all_records) return run_modes_fit(options, output, errors);
    if (!options.plot.empty() && !fit_pictures_drawable()) {
        report_usage_error(fit_command_spec(), errors, {"--plot: the Windows program draws no picture (gnuplot runs as a "
                                                        "POSIX child process)"});
        return exit_bad_command_line;
    }
    // The JSON on a standard output that was closed from the start can go nowhere: nothing is
    // written, the command fails.
    if (options.json == "-" && output.descriptor < 0) {
        report_error(errors, {"cannot write the JSON to standard output: it is closed"});
        return exit_failure;
    }
    fit_output json{"--json", "the JSON", options.json, {}};
    fit_output model{"--model-csv", "the model table", options.model_csv, {}};
    fit_output picture{"--plot", "the picture", options.plot, {}};
    std::vector<fit_output*> outputs;
    // Only real paths are checked and prepared: an empty option was not asked for, and "-" goes to
    // standard output at the end.
    for (fit_output* each : {&json, &model, &picture})
        if (!each->given.empty() && each->given != "-") outputs.push_back(each);
    if (int refused = check_outputs_apart(options, outputs, errors)) return refused;
    for (fit_output* each : outputs) {
        // One refusal discards every output in the list, prepared or not, so no prepared file is
        // left behind.
        if (int refused = prepare_replaced_output(each->given, each->what, each->file, errors)) {
            discard_all(outputs);
            return refused;
        }
    }
    // A picture is written only under a name of its format, as the plot's are.
    if (!options.plot.empty() && !picture_format_named(options.plot)) {
        report_usage_error(fit_command_spec(), errors,
                           {"--plot ", shown_safely(options.plot), ": the picture's name ends in .svg, .png or .pdf"});
        discard_all(outputs);
        return exit_bad_command_line;
    }

    measured_frf measured;
    // read_fit_input may change this for a table or result file; fit_description carries it into
    // the report.
    value_form form = value_form::real_imag;
    if (int refused = read_fit_input(options, measured, form, errors)) {
        discard_all(outputs);
        return refused;
    }
    const fit_result fit =
        fit_frf({measured.frequency, measured.real, measured.imag},
                {*measured.function, options.from, options.to, options.with_residuals, options.weighting, options.errors});
    // A non-empty failure means no fit; by then the outputs are only prepared, so discarding them
    // leaves no file.
    if (!fit.failure.empty()) {
        report_error(errors, {shown_safely(options.input), ": ", fit.failure});
        discard_all(outputs);
        return exit_failure;
    }
    const fit_description description{options, measured, form};
    // The && chain stops at the first failed write, so later outputs are not written; the picture
    // goes to its prepared writing path, not to the given name.
    bool written = (json.given.empty() || json.given == "-" || write_replaced_output(json.file, fit_json(description, fit), errors)) &&
                   (model.given.empty() || write_model_file(model, measured, fit, errors)) &&
                   (picture.given.empty() ||
                    draw_fit_picture(options, measured, fit, picture.given, picture.file.writing_path, errors));
    // Placing stops at the first failure, and every output is then discarded.
    for (fit_output* each : outputs) written = written && put_output_in_place(each->file, each->what, errors);
    if (!written) {
        discard_all(outputs);
        return exit_failure;
    }
    // Warnings reach the error channel only after every output is in place.
    for (const std::string& warning : fit.warnings) report_error(errors, {"warning: ", warning});
    // The JSON on standard output replaces the text report; quiet silences only the report.
    if (options.json == "-") print_text(output, fit_json(description, fit));
    else if (!options.quiet) print_text(output, fit_report_text(description, fit));
    return exit_success;
}

}  // namespace sdof_frf
