#include "fit/fit_modes.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <complex>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "fit/fit_input.h"
#include "fit/fit_picture.h"
#include "fit/fit_report.h"
#include "fitting/frf_fit.h"
#include "fitting/frf_model.h"
#include "units/circle_constants.h"
#include "fitting/mode_fit.h"
#include "formats/mat_file.h"
#include "formats/number_table.h"
#include "formats/uff58.h"
#include "results/csv_table.h"
#include "stream/line_reader.h"
#include "stream/message_text.h"
#include "stream/print_formatted.h"
#include "stream/replaced_output.h"
#include "text/gnuplot_text.h"
#include "text/json_text.h"
#include "text/message_number.h"

namespace sdof_frf {

namespace {

constexpr double none = std::numeric_limits<double>::quiet_NaN();

// One row of the table: a record's mode, or a record that gave none.
struct mode_row {
    std::optional<int> record;
    std::string record_name;
    std::optional<std::size_t> summary;  // the summary's mode it joined; none for a failed row
    double fn = none, fn_se = none, zeta = none, zeta_se = none;
    double modal_real = none, modal_imag = none, stiffness = none, stiffness_se = none;
    double band_from = none, band_to = none, residual = none;
    std::size_t points = 0;
    std::string status;  // "ok" or "failed: reason"
    std::string warnings;
};

// A record as it is taken in: what its entry of the JSON's records says beside its modes.
struct record_entry {
    std::optional<int> record;
    std::string record_name;
    bool usable = true;
    std::string failure;
};

// A quantity across records, its moments updated one record at a time (West's weighted form of
// Welford's update, which takes no difference of large sums): the mean and Σw(x − x̄)² with
// the weights 1/se², and the plain mean and Σ(x − x̄)² for the standard deviation.
struct running_moments {
    double weight = 0.0, weighted_mean = 0.0, weighted_squares = 0.0;
    double mean = 0.0, squares = 0.0;
    std::size_t count = 0;

    void add(double x, double w)
    {
        weight += w;
        const double delta = x - weighted_mean;
        weighted_mean += delta * (w / weight);
        weighted_squares += w * delta * (x - weighted_mean);
        ++count;
        const double plain = x - mean;
        mean += plain / static_cast<double>(count);
        squares += plain * (x - mean);
    }
    // χ² per degree of freedom against the stated errors: Σw(x − x̄)²/(n − 1).
    double chi2_per_dof() const { return count < 2 ? none : weighted_squares / static_cast<double>(count - 1); }
    double standard_deviation() const { return count < 2 ? none : std::sqrt(squares / static_cast<double>(count - 1)); }
};

// A mode across records: memory does not grow with the records.
struct summary_mode {
    std::size_t records = 0;
    running_moments fn, zeta;
    double mean_fn() const { return fn.weighted_mean; }
    double mean_zeta() const { return zeta.weighted_mean; }
};

struct modes_state {
    text_stream* model_file = nullptr;  // the universal file of the models, when asked for
    // The JSON's records, each written as it is taken in: into the JSON's file, or (for standard
    // output, which gets the JSON whole or not at all) kept here. Neither when no JSON is asked.
    bool json_wanted = false;
    text_stream* json_file = nullptr;
    std::string json_records;
    std::size_t record_count = 0;
    std::vector<drawn_record> pictures;  // the first records, for a picture of many
    std::vector<mode_row> rows;
    std::vector<summary_mode> summary;
    std::optional<units> unit_system;  // of the first record that tells it
    bool all_usable = true;
};

// 1/se², or 1 where the error says nothing (an exact measurement).
double weight_of(double standard_error)
{
    return standard_error > 0.0 && std::isfinite(standard_error) ? 1.0 / (standard_error * standard_error) : 1.0;
}

// The summary's mode a fitted mode joins: the one whose mean fn lies within two of its
// half-power bandwidths, the nearest of several; a new one otherwise. A mode never joins one
// that another mode of its own record has joined (`taken`): two modes of one record are two
// modes, however close.
std::size_t join_summary(modes_state& state, const fit_result& fit, const std::vector<std::size_t>& taken)
{
    const double fn = fit.natural_frequency.value, zeta = fit.damping_ratio.value;
    const double reach = 2.0 * (2.0 * zeta * fn);
    std::optional<std::size_t> nearest;
    for (std::size_t i = 0; i < state.summary.size(); ++i) {
        if (std::find(taken.begin(), taken.end(), i) != taken.end()) continue;
        const double apart = std::fabs(state.summary[i].mean_fn() - fn);
        if (apart <= reach && (!nearest || apart < std::fabs(state.summary[*nearest].mean_fn() - fn))) nearest = i;
    }
    if (!nearest) {
        state.summary.emplace_back();
        nearest = state.summary.size() - 1;
    }
    summary_mode& mode = state.summary[*nearest];
    ++mode.records;
    mode.fn.add(fn, weight_of(fit.natural_frequency.standard_error));
    mode.zeta.add(zeta, weight_of(fit.damping_ratio.standard_error));
    return *nearest;
}

std::string joined(const std::vector<std::string>& warnings)
{
    std::string text;
    for (const std::string& warning : warnings) text.append(text.empty() ? "" : "; ").append(warning);
    return text;
}

// A record that gave no fit at all: its one failed row.
void fail_record(modes_state& state, record_entry& entry, const std::string& reason)
{
    entry.usable = false;
    entry.failure = reason;
    state.all_usable = false;
    mode_row row;
    row.record = entry.record;
    row.record_name = entry.record_name;
    row.status = std::string("failed: ").append(reason);
    state.rows.push_back(row);
}

// A record's fits, made apart from every other record's, so that records can be fitted side
// by side; a fault of the record as a whole in `failure`.
struct fitted_record {
    int record = 1;
    std::string record_name;
    std::string failure;
    std::vector<mode_fit> modes;
    std::vector<std::string> mode_json;  // each mode's object, as a single fit's
    drawn_record picture;  // its magnitudes, where it is among the records a picture draws
    // The model at the record's lines, where one is asked for and a mode was fitted.
    std::optional<transfer_function> function;
    std::optional<units> unit_system;
    std::vector<double> frequency;
    std::vector<std::complex<double>> model;
};

// The record's model at its lines: the sum of its modes' terms in compliance form, with the
// lower residual term of the lowest band's fit and the upper of the highest band's, carried
// into the record's function as each fit carries its own.
void synthesize_model(const measured_frf& measured, fitted_record& fitted)
{
    std::vector<const fit_result*> usable;
    for (const mode_fit& mode : fitted.modes)
        if (mode.fit.failure.empty()) usable.push_back(&mode.fit);
    if (usable.empty()) return;
    fitted.function = *measured.function;
    fitted.unit_system = measured.unit_system;
    fitted.frequency = measured.frequency;
    for (double f : measured.frequency) fitted.model.push_back(modes_value(usable, *measured.function, f, true));
}

// A record's magnitudes over its modes' bands for a picture of many: at most 600 of its lines.
void keep_for_picture(const measured_frf& measured, fitted_record& fitted)
{
    std::vector<const fit_result*> usable;
    for (const mode_fit& mode : fitted.modes)
        if (mode.fit.failure.empty()) usable.push_back(&mode.fit);
    fitted.picture.record = fitted.record;
    fitted.picture.name = fitted.record_name;
    fitted.picture.function = *measured.function;
    if (fitted.modes.empty()) return;
    const double low = fitted.modes.front().band.from_hz, high = fitted.modes.back().band.to_hz;
    std::vector<std::size_t> lines;
    for (std::size_t k = 0; k < measured.frequency.size(); ++k)
        if (measured.frequency[k] >= low && measured.frequency[k] <= high) lines.push_back(k);
    const std::size_t stride = lines.size() / 600 + 1;
    for (std::size_t i = 0; i < lines.size(); i += stride) {
        const std::size_t k = lines[i];
        const double sum = usable.empty() ? std::numeric_limits<double>::quiet_NaN()
                                          : std::abs(modes_value(usable, *measured.function, measured.frequency[k], false));
        fitted.picture.points.push_back({measured.frequency[k], std::hypot(measured.real[k], measured.imag[k]), sum});
    }
}

fitted_record fit_one_record(const fit_options& options, measured_frf& measured, value_form form, bool drawn = false)
{
    fitted_record fitted;
    fitted.record = measured.record.value_or(1);  // a table's one pair of columns is its first
    fitted.record_name = measured.record_name.value_or(std::string());
    if (options.function) measured.function = options.function;
    if (!measured.function) {
        fitted.failure = "its function is not told (--function names it)";
    } else if (!is_force_function(*measured.function)) {
        fitted.failure = std::string("it holds ").append(entry_of(*measured.function).name).append(", a function of the base's motion");
    } else if (measured.real_only) {
        fitted.failure = "it holds real values only";
    } else {
        fitted.function = *measured.function;
        const measured_values values{measured.frequency, measured.real, measured.imag};
        const fit_request request{*measured.function, options.from,      options.to,
                                  options.with_residuals, options.weighting, options.errors};
        if (options.modes) {
            fitted.modes = fit_modes(values, {request, options.most_modes});
        } else {
            mode_band whole;
            fitted.modes.push_back({whole, fit_frf(values, request)});
        }
        if (fitted.modes.empty()) fitted.failure = "no peak stands clear of the noise";
        const fit_description description{options, measured, form};
        if (!options.json.empty())
            for (const mode_fit& mode : fitted.modes) fitted.mode_json.push_back(fit_json(description, mode.fit));
        if (!options.model_uff.empty()) synthesize_model(measured, fitted);
        if (drawn && !options.plot.empty()) keep_for_picture(measured, fitted);
    }
    return fitted;
}

// The JSON head, which the records follow as they are taken in.
constexpr std::string_view json_head = "{\"records\": [";

// A record's entry of the JSON's records (after a comma but for the first): its number, name,
// status and its modes' objects, each as a single fit's.
std::string record_json(const record_entry& entry, const std::vector<std::string>& mode_json, bool first)
{
    std::string json = first ? "{" : ", {";
    append_json_key(json, "record");
    if (entry.record) append_json_number(json, *entry.record);
    else json += "null";
    append_json_key(json, "record_name");
    append_json_string(json, entry.record_name);
    append_json_key(json, "status");
    std::string status = entry.usable ? std::string("ok") : std::string("failed: ").append(entry.failure);
    if (!entry.usable && entry.failure.empty()) status = "failed: a mode's fit cannot be used";
    append_json_string(json, status);
    append_json_key(json, "modes");
    json += "[";
    for (std::size_t i = 0; i < mode_json.size(); ++i) {
        std::string_view object = mode_json[i];
        while (!object.empty() && (object.back() == '\n' || object.back() == ' ')) object.remove_suffix(1);
        json.append(i ? ", " : "").append(object);
    }
    return json + "]}";
}

// A fitted record into the rows and the summary: in the records' order, whatever order their
// fits were made in, since the summary's modes are matched in it.
void take_record(modes_state& state, fitted_record&& fitted)
{
    record_entry entry;
    entry.record = fitted.record;
    entry.record_name = fitted.record_name;
    if (fitted.picture.record != 0) state.pictures.push_back(std::move(fitted.picture));
    if (!fitted.failure.empty()) fail_record(state, entry, fitted.failure);
    std::vector<std::size_t> taken;
    for (std::size_t i = 0; i < fitted.modes.size(); ++i) {
        const mode_fit& mode = fitted.modes[i];
        const fit_result& fit = mode.fit;
        mode_row row;
        row.record = entry.record;
        row.record_name = entry.record_name;
        row.band_from = mode.band.from_hz;
        row.band_to = mode.band.to_hz;
        if (!fit.failure.empty()) {
            row.status = std::string("failed: ").append(fit.failure);
            entry.usable = false;
            state.all_usable = false;
        } else {
            row.status = "ok";
            row.summary = join_summary(state, fit, taken);
            taken.push_back(*row.summary);
            row.fn = fit.natural_frequency.value;
            row.fn_se = fit.natural_frequency.standard_error;
            row.zeta = fit.damping_ratio.value;
            row.zeta_se = fit.damping_ratio.standard_error;
            row.modal_real = fit.modal_constant.real();
            row.modal_imag = fit.modal_constant.imag();
            row.stiffness = fit.stiffness.value;
            row.stiffness_se = fit.stiffness.standard_error;
            row.band_from = fit.band_low;
            row.band_to = fit.band_high;
            row.residual = fit.normalized_rms_residual;
            row.points = fit.used.size();
            row.warnings = joined(fit.warnings);
        }
        state.rows.push_back(row);
    }
    if (state.model_file && !fitted.model.empty()) {
        // Its universal file's record: the record's number as its id, its name on ID line 2.
        const uff58_record header{*fitted.function,
                                  fitted.record,
                                  "sdof_frf_fit model of " + (fitted.record_name.empty() ? "record " + std::to_string(fitted.record)
                                                                                         : fitted.record_name),
                                  fitted.unit_system.value_or(units::metric),
                                  fitted.frequency.size(),
                                  false,
                                  0.0,
                                  0.0,
                                  std::nullopt};
        uff58_writer writer{};
        begin_uff58_record(*state.model_file, writer, uff58_form::binary, header);
        for (std::size_t i = 0; i < fitted.frequency.size(); ++i)
            put_uff58_point(*state.model_file, writer, fitted.frequency[i], fitted.model[i].real(), fitted.model[i].imag());
        end_uff58_record(*state.model_file, writer);
    }
    ++state.record_count;
    if (state.json_wanted) {
        std::string json = record_json(entry, fitted.mode_json, state.record_count == 1);
        if (state.json_file) print_text(*state.json_file, json);
        else state.json_records += json;
    }
}

// Records fitted on every processor while the file is read: a few wait at most (memory holds
// those, whatever the file's length), and the fits come back in the records' order.
class record_pool {
public:
    record_pool(const fit_options& options, modes_state& state) : options_(options), state_(state)
    {
        const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
        capacity_ = 2 * static_cast<std::size_t>(processors) + 2;
        for (unsigned i = 0; i < processors; ++i) workers_.emplace_back([this] { work(); });
    }
    record_pool(const record_pool&) = delete;
    record_pool& operator=(const record_pool&) = delete;
    ~record_pool() { finish(); }

    // Hands a record over, once fewer than `capacity_` are in flight; takes in the fits done.
    void submit(measured_frf&& measured)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // Only this thread takes fits in: it does so while it waits for room.
        for (take_ready(lock); submitted_ - taken_ >= capacity_; take_ready(lock)) room_.wait(lock);
        queue_.emplace_back(submitted_++, std::move(measured));
        work_.notify_one();
    }

    // Waits for every fit, takes them in, and ends the workers.
    void finish()
    {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            closing_ = true;
            work_.notify_all();
        }
        for (std::thread& worker : workers_)
            if (worker.joinable()) worker.join();
        std::unique_lock<std::mutex> lock(mutex_);
        take_ready(lock);
    }

private:
    void work()
    {
        for (;;) {
            std::unique_lock<std::mutex> lock(mutex_);
            work_.wait(lock, [this] { return closing_ || !queue_.empty(); });
            if (queue_.empty()) return;
            auto [sequence, measured] = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            fitted_record fitted = fit_one_record(options_, measured, value_form::real_imag, sequence < most_drawn_records);
            lock.lock();
            done_.emplace(sequence, std::move(fitted));
            room_.notify_all();
        }
    }

    void take_ready(std::unique_lock<std::mutex>&)
    {
        for (auto next = done_.find(taken_); next != done_.end(); next = done_.find(taken_)) {
            take_record(state_, std::move(next->second));
            done_.erase(next);
            ++taken_;
        }
    }

    const fit_options& options_;
    modes_state& state_;
    std::size_t capacity_ = 4;
    std::mutex mutex_;
    std::condition_variable work_, room_;
    std::deque<std::pair<std::size_t, measured_frf>> queue_;
    std::map<std::size_t, fitted_record> done_;
    std::size_t submitted_ = 0, taken_ = 0;
    bool closing_ = false;
    std::vector<std::thread> workers_;
};

// The summary's modes numbered in rising mean fn: number[i] is mode i's, from 1.
std::vector<std::size_t> mode_numbers(const modes_state& state)
{
    std::vector<std::size_t> order(state.summary.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return state.summary[a].mean_fn() < state.summary[b].mean_fn(); });
    std::vector<std::size_t> number(order.size());
    for (std::size_t rank = 0; rank < order.size(); ++rank) number[order[rank]] = rank + 1;
    return number;
}

std::string table_text(const modes_state& state, const std::vector<std::size_t>& number)
{
    std::string text = "record,record_name,mode,natural_frequency_hz,natural_frequency_hz_se,damping_ratio,damping_ratio_se,"
                       "modal_constant_real,modal_constant_imag,stiffness,stiffness_se,band_from_hz,band_to_hz,"
                       "normalized_rms_residual,points,status,warnings\n";
    for (const mode_row& row : state.rows) {
        text += (row.record ? std::to_string(*row.record) : std::string()) + "," + csv_text_field(row.record_name) + "," +
                (row.summary ? std::to_string(number[*row.summary]) : std::string());
        for (double value : {row.fn, row.fn_se, row.zeta, row.zeta_se, row.modal_real, row.modal_imag, row.stiffness,
                             row.stiffness_se, row.band_from, row.band_to, row.residual})
            text.append(",").append(csv_number_field(value));
        text.append(",").append(row.status == "ok" ? std::to_string(row.points) : std::string());
        text.append(",").append(csv_text_field(row.status)).append(",").append(csv_text_field(row.warnings)).append("\n");
    }
    return text;
}

// What follows the JSON's records: the count of records passed over and the summary.
std::string json_tail(const modes_state& state, const std::vector<std::size_t>& number, std::size_t skipped)
{
    std::string json;
    json += "]";
    append_json_key(json, "skipped");
    append_json_number(json, static_cast<double>(skipped));
    append_json_key(json, "summary");
    json += "[";
    std::vector<std::size_t> order(state.summary.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[number[i] - 1] = i;
    for (std::size_t i : order) {
        const summary_mode& mode = state.summary[i];
        if (json.back() != '[') json += ", ";
        json += "{";
        append_json_key(json, "mode");
        append_json_number(json, static_cast<double>(number[i]));
        append_json_key(json, "records");
        append_json_number(json, static_cast<double>(mode.records));
        append_json_key(json, "natural_frequency_hz");
        append_json_number(json, mode.mean_fn());
        append_json_key(json, "natural_frequency_hz_scatter");
        append_json_number(json, mode.fn.standard_deviation());
        append_json_key(json, "damping_ratio");
        append_json_number(json, mode.mean_zeta());
        append_json_key(json, "damping_ratio_scatter");
        append_json_number(json, mode.zeta.standard_deviation());
        append_json_key(json, "chi2_per_dof");
        append_json_number(json, mode.fn.chi2_per_dof());
        append_json_key(json, "damping_ratio_chi2_per_dof");
        append_json_number(json, mode.zeta.chi2_per_dof());
        json += "}";
    }
    json += "]}\n";
    return json;
}

std::string summary_text(const modes_state& state, const std::vector<std::size_t>& number)
{
    std::vector<std::size_t> order(state.summary.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[number[i] - 1] = i;
    std::string text;
    for (std::size_t i : order) {
        const summary_mode& mode = state.summary[i];
        text += "mode " + std::to_string(number[i]) + ": " + std::to_string(mode.records) +
                (mode.records == 1 ? " record" : " records") + ", fn " + text_with_digits(mode.mean_fn(), 7) + " Hz, zeta " +
                text_with_digits(mode.mean_zeta(), 5);
        if (mode.records > 1)
            text += "; chi2/dof of fn " + text_with_digits(mode.fn.chi2_per_dof(), 3) + ", of zeta " +
                    text_with_digits(mode.zeta.chi2_per_dof(), 3);
        text += "\n";
    }
    if (state.summary.empty()) text += "no mode was fitted\n";
    return text;
}

// The pairs of columns NAME_real and NAME_imag of a table's header, in its order.
std::vector<std::string> column_pairs(const fit_options& options, const error_channel& errors)
{
    number_table table;
    std::vector<std::string> names;
    if (!open_line_reader(options.input, table.lines, errors)) return names;
    table_dialect dialect = options.table.dialect;
    dialect.least_fields = 2;
    if (begin_number_table(table, dialect, errors))
        for (const std::string& column : table.header)
            if (column.ends_with("_real")) {
                const std::string name = column.substr(0, column.size() - 5);
                if (std::find(table.header.begin(), table.header.end(), name + "_imag") != table.header.end())
                    names.push_back(name);
            }
    close_number_table(table);
    return names;
}

// One record's modes at its lines over their bands: the measured values, the sum of the modal
// terms, each mode's own.
std::string modes_table_text(const measured_frf& measured, const std::vector<mode_fit>& modes)
{
    std::vector<const fit_result*> usable;
    for (const mode_fit& mode : modes)
        if (mode.fit.failure.empty()) usable.push_back(&mode.fit);
    std::string text = "frequency_hz,measured_real,measured_imag,model_real,model_imag";
    for (std::size_t i = 0; i < usable.size(); ++i)
        text.append(",mode_").append(std::to_string(i + 1)).append("_real,mode_").append(std::to_string(i + 1)).append("_imag");
    text += "\n";
    if (usable.empty() || !measured.function) return text;
    const double low = modes.front().band.from_hz, high = modes.back().band.to_hz;
    std::vector<double> row;
    char line[longest_csv_row];
    for (std::size_t k = 0; k < measured.frequency.size(); ++k) {
        const double f = measured.frequency[k];
        if (f < low || f > high) continue;
        const complex_value sum = modes_value(usable, *measured.function, f, false);
        row = {f, measured.real[k], measured.imag[k], sum.real(), sum.imag()};
        for (const fit_result* fit : usable) {
            const complex_value own = modes_value({fit}, *measured.function, f, false);
            row.push_back(own.real());
            row.push_back(own.imag());
        }
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0) text += ',';
            text.append(line, compose_csv_value(row[c], line));
        }
        text += "\n";
    }
    return text;
}

struct named_output {
    std::string given;
    std::string what;
    replaced_output file;
};

// The outputs of the records fitted: the table and the JSON put in place, then the warnings,
// and standard output's share. The exit status.
int write_modes_outputs(const fit_options& options, const modes_state& state, std::size_t skipped,
                        std::vector<named_output>& outputs, text_stream& output, const error_channel& errors)
{
    const std::vector<std::size_t> number = mode_numbers(state);
    const std::string table = table_text(state, number);
    const std::string json_end = state.json_wanted ? json_tail(state, number, skipped) : std::string();
    bool written = true;
    for (named_output& each : outputs)
        if (options.all_records && each.given == options.plot)
            written = written && draw_records_picture(options, state.pictures, state.record_count, each.given,
                                                      each.file.writing_path, errors);
    for (named_output& each : outputs) {
        if (each.given == options.model_uff) {
            written = stream_close(*state.model_file) && written;
        } else if (each.given == options.json) {
            print_text(*state.json_file, json_end);
            written = stream_close(*state.json_file) && written;
        } else if (each.given != options.plot && each.given != options.model_csv) {  // those are written already
            written = written && write_replaced_output(each.file, table, errors);
        }
    }
    for (named_output& each : outputs) written = written && put_output_in_place(each.file, each.what, errors);
    if (!written) {
        for (named_output& each : outputs) discard_replaced_output(each.file);
        return exit_failure;
    }
    for (const mode_row& row : state.rows)
        if (!row.warnings.empty())
            report_error(errors, {"warning: record ", row.record ? std::to_string(*row.record) : std::string("1"), ": ",
                                  row.warnings});
    if (options.json == "-") print_text(output, std::string(json_head).append(state.json_records).append(json_end));
    if (options.table_file == "-") print_text(output, table);
    if (!options.quiet && options.json != "-") print_text(output, summary_text(state, number));
    return state.all_usable ? exit_success : exit_failure;
}

// Every NAME_real and NAME_imag pair of a table's columns as a record of its own (the column's
// number among the pairs, NAME its name), read one pair at a time; the function by NAME where
// it names one, else --function. The exit status of a fault of the file or the command line.
int fit_column_pairs(const fit_options& options, modes_state& state, const error_channel& errors)
{
    if (options.input == "-") {
        report_usage_error(fit_command_spec(), errors,
                           {"--all-records reads a table's pairs of columns one at a time, from a file, not standard input"});
        return exit_bad_command_line;
    }
    const std::vector<std::string> pairs = column_pairs(options, errors);
    if (pairs.empty()) {
        report_usage_error(fit_command_spec(), errors,
                           {"--all-records reads the records of a universal file or the NAME_real and NAME_imag pairs of a "
                            "table's columns, and ", shown_safely(options.input), " holds neither"});
        return exit_bad_command_line;
    }
    auto pool = std::make_unique<record_pool>(options, state);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        table_reading reading = options.table;
        reading.columns = {reading.columns.frequency.empty() ? std::string("1") : reading.columns.frequency,
                           pairs[i] + "_real", pairs[i] + "_imag"};
        transfer_function named = transfer_function::compliance;
        const std::optional<transfer_function> function =
            options.function ? options.function : function_named(pairs[i], named) ? std::optional(named) : std::nullopt;
        measured_frf measured;
        if (const reading_outcome outcome = read_measured_table(options.input, reading, function, measured, errors);
            outcome != reading_outcome::read)
            return exit_status_of(outcome);
        measured.function = function;
        measured.record = static_cast<int>(i + 1);
        measured.record_name = pairs[i];
        pool->submit(std::move(measured));
    }
    pool->finish();
    return exit_success;
}

}  // namespace

int run_modes_fit(const fit_options& options, text_stream& output, const error_channel& errors)
{
    // The outputs are made ready first: a path that cannot take them refuses the command
    // before anything is read.
    std::vector<named_output> outputs;
    if (!options.table_file.empty() && options.table_file != "-") outputs.push_back({options.table_file, "the table", {}});
    if (!options.json.empty() && options.json != "-") outputs.push_back({options.json, "the JSON", {}});
    if (!options.model_uff.empty()) outputs.push_back({options.model_uff, "the models' universal file", {}});
    if (!options.plot.empty()) {
        if (!fit_pictures_drawable()) {
            report_usage_error(fit_command_spec(), errors, {"--plot: the Windows program draws no picture (gnuplot runs as a "
                                                            "POSIX child process)"});
            return exit_bad_command_line;
        }
        if (!picture_format_named(options.plot)) {
            report_usage_error(fit_command_spec(), errors,
                               {"--plot ", shown_safely(options.plot), ": the picture's name ends in .svg, .png or .pdf"});
            return exit_bad_command_line;
        }
        outputs.push_back({options.plot, "the picture", {}});
    }
    if (!options.model_csv.empty()) outputs.push_back({options.model_csv, "the model table", {}});
    const auto discard = [&outputs] {
        for (named_output& each : outputs) discard_replaced_output(each.file);
    };
    for (named_output& each : outputs) {
        if (names_same_file(each.given, options.input)) {
            report_error(errors, {shown_safely(each.given), " names the input, which ", each.what, " would overwrite"});
            discard();
            return exit_bad_command_line;
        }
        if (const int refused = prepare_replaced_output(each.given, each.what, each.file, errors)) {
            discard();
            return refused;
        }
    }

    modes_state state;
    state.json_wanted = !options.json.empty();
    std::size_t skipped = 0;
    // The models and the JSON's records go into their files as the records are taken in, one
    // after another.
    auto model_file = std::make_unique<text_stream>();
    auto json_file = std::make_unique<text_stream>();
    for (named_output& each : outputs) {
        if (each.given != options.model_uff && each.given != options.json) continue;
        const int descriptor = open_replaced_output(each.file, errors);
        if (descriptor < 0) {
            discard();
            return exit_failure;
        }
        text_stream& stream = each.given == options.model_uff ? *model_file : *json_file;
        attach_stream(stream, descriptor, each.given.c_str(), false, errors, line_end_style::lf);
        if (each.given == options.model_uff) state.model_file = model_file.get();
        else state.json_file = json_file.get();
    }
    if (state.json_file) print_text(*state.json_file, json_head);
    const std::string extension = std::filesystem::path(options.input).extension().string();
    if (options.all_records && (extension == ".mat" || extension == ".MAT")) {
        if (!options.variables) {
            report_usage_error(fit_command_spec(), errors,
                               {"--all-records on a MATLAB file fits the columns of a matrix: name it and its frequency "
                                "vector with --mat-variables FREQ,H"});
            discard();
            return exit_bad_command_line;
        }
        auto pool = std::make_unique<record_pool>(options, state);
        const reading_outcome outcome = read_each_mat_column(
            options.input, *options.variables,
            [&](measured_frf& measured) {
                pool->submit(std::move(measured));
                return true;
            },
            errors);
        pool->finish();
        if (outcome != reading_outcome::read) {
            discard();
            return exit_status_of(outcome);
        }
    } else if (options.all_records) {
        line_reader reader;
        if (!open_line_reader(options.input, reader, errors)) {
            discard();
            return exit_failure;
        }
        if (!starts_as_universal_file(reader)) {
            close_line_reader(reader);
            const int status = fit_column_pairs(options, state, errors);
            if (status != exit_success) {
                discard();
                return status;
            }
            return write_modes_outputs(options, state, skipped, outputs, output, errors);
        }
        bool units_differ = false;
        auto pool = std::make_unique<record_pool>(options, state);
        const reading_outcome outcome = read_each_measured_uff58(
            reader,
            [&](measured_frf& measured) {
                // Records of differing units are no set of one structure's measurements.
                if (measured.unit_system) {
                    if (state.unit_system && *state.unit_system != *measured.unit_system) {
                        report_error(errors, {shown_safely(options.input), ", record ", std::to_string(*measured.record),
                                              ": labelled in ", name_of(*measured.unit_system), " units, where earlier records are in ",
                                              name_of(*state.unit_system), " units"});
                        units_differ = true;
                        return false;
                    }
                    state.unit_system = measured.unit_system;
                }
                pool->submit(std::move(measured));
                return true;
            },
            skipped, errors);
        pool->finish();
        close_line_reader(reader);
        if (outcome != reading_outcome::read || units_differ) {
            discard();
            return units_differ ? exit_failure : exit_status_of(outcome);
        }
        if (skipped > 0)
            report_error(errors, {"note: passed over ", std::to_string(skipped), skipped == 1 ? " record" : " records",
                                  " of ", shown_safely(options.input), " that ", skipped == 1 ? "holds" : "hold",
                                  " no frequency response function"});
    } else {
        measured_frf measured;
        value_form form = value_form::real_imag;
        if (const int refused = read_fit_input(options, measured, form, errors)) {
            discard();
            return refused;
        }
        fitted_record fitted = fit_one_record(options, measured, form);
        for (named_output& each : outputs) {
            const bool drawn = each.given != options.plot ||
                               draw_modes_picture(options, measured, fitted.modes, each.given, each.file.writing_path, errors);
            const bool tabled = each.given != options.model_csv ||
                                write_replaced_output(each.file, modes_table_text(measured, fitted.modes), errors);
            if (!drawn || !tabled) {
                discard();
                return exit_failure;
            }
        }
        take_record(state, std::move(fitted));
    }

    return write_modes_outputs(options, state, skipped, outputs, output, errors);
}

}  // namespace sdof_frf
