/*
 * Reads measured frequency responses into measured_frf's three parallel vectors, either from a
 * number table or from one of sdof_frf's result files. For tables, the reader is moved into a
 * number_table, and choose_columns picks the frequency and value columns. The value form and phase
 * unit come from the options or from the header's names. Each row is then parsed, turned into real
 * and imaginary parts by complex_from_pair, appended, and checked by frequency_problem. The first
 * bad row ends the reading, and the line_reader is handed back to the caller on every path. Result
 * files take the same append-and-check path, with a lag-positive degree phase converted and
 * repeated frequencies refused.
 */
#include "formats/measured_frf.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "formats/number_table.h"
#include "results/result_line.h"
#include "stream/line_reader.h"
#include "stream/message_text.h"
#include "text/decimal_number.h"
#include "text/message_number.h"
#include "units/circle_constants.h"

namespace sdof_frf {

namespace {


// The index of a column that `wanted` names: a 1-based number, or a name of the header.
std::optional<std::size_t> column_named(const std::string& wanted, const std::vector<std::string>& header)
{
    // A whole decimal number of at least 1 wins over any header name: "2" gives index 1, even
    // where a header cell reads "2". "0", "-1" and "2x" fall through to the name lookup. A number
    // beyond the table's width is not caught here but by the field count in read_measured_table.
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), number);
    if (error == std::errc() && end == wanted.data() + wanted.size() && number >= 1) return number - 1;
    // With repeated header names, the first one counts.
    const auto named = std::find(header.begin(), header.end(), wanted);
    if (named != header.end()) return static_cast<std::size_t>(named - header.begin());
    return std::nullopt;
}

struct chosen_columns {
    std::size_t frequency, real, imag;
};

// The three columns to read; nothing, after a message, where --columns names one the table has not.
std::optional<chosen_columns> choose_columns(const number_table& table, const table_columns& columns,
                                             std::optional<transfer_function> function, const error_channel& errors)
{
    const std::vector<std::string>& header = table.header;
    // An empty frequency spec selects the defaults and leaves the real and imag specs unread.
    if (columns.frequency.empty()) {
        chosen_columns chosen{0, 1, 2};
        // sdof_frf_run's table: its NAME_real and NAME_imag, which --function names.
        std::string held;
        // `held` lists, for the message alone, every function whose NAME_real column the header
        // holds, joined with ", ".
        for (transfer_function each : all_transfer_functions) {
            const std::string name(entry_of(each).name);
            if (std::find(header.begin(), header.end(), name + "_real") != header.end())
                held += (held.empty() ? "" : ", ") + name;
        }
        // A function whose two columns are present takes them, with frequency_hz if present, else
        // column 0. For example, with N_real at index 3 and N_imag at index 4, the result is {0,
        // 3, 4}. Where the header holds no function columns at all, the defaults stay without a
        // message.
        if (function) {
            const std::string name(entry_of(*function).name);
            const auto real = std::find(header.begin(), header.end(), name + "_real");
            const auto imag = std::find(header.begin(), header.end(), name + "_imag");
            if (real != header.end() && imag != header.end()) {
                const auto frequency = std::find(header.begin(), header.end(), "frequency_hz");
                chosen = {frequency != header.end() ? static_cast<std::size_t>(frequency - header.begin()) : 0,
                          static_cast<std::size_t>(real - header.begin()), static_cast<std::size_t>(imag - header.begin())};
            } else if (!held.empty()) {
                report_error(errors, {shown_safely(table.lines.path), " holds no ", name, "_real and ", name,
                                      "_imag columns: its functions are ", held, " (--function)"});
                return std::nullopt;
            }
        }
        return chosen;
    }
    chosen_columns chosen{};
    std::size_t* targets[3] = {&chosen.frequency, &chosen.real, &chosen.imag};
    const std::string* specs[3] = {&columns.frequency, &columns.real, &columns.imag};
    for (int i = 0; i < 3; ++i) {
        const std::optional<std::size_t> found = column_named(*specs[i], header);
        if (!found) {
            // A headerless table can only be named by numbers, since the name lookup finds
            // nothing; the message says so instead of naming the file.
            report_error(errors, {"--columns names \"", shown_safely(*specs[i]), "\", which ",
                                  header.empty() ? "a table without a header cannot name" : "the header of ",
                                  header.empty() ? "" : shown_safely(table.lines.path),
                                  header.empty() ? "" : " does not hold"});
            return std::nullopt;
        }
        *targets[i] = *found;
    }
    return chosen;
}

// Appending to all three vectors together keeps them the same length, which frequency_problem's
// indexing relies on.
void append_point(measured_frf& measured, double frequency, double real, double imag)
{
    measured.frequency.push_back(frequency);
    measured.real.push_back(real);
    measured.imag.push_back(imag);
}

}  // namespace

// Only compares `index` with its predecessor, so calling it after each append checks the whole
// vector is strictly rising. NaN and infinities fail the first test; -0 passes, since it is not
// below 0.
std::string frequency_problem(const measured_frf& measured, std::size_t index)
{
    const double frequency = measured.frequency[index];
    if (!std::isfinite(frequency) || frequency < 0.0) return "the frequency " + shortest_text(frequency) + " is not 0 or more";
    // The negated comparison rejects an equal frequency as well as a lower one.
    if (index > 0 && !(frequency > measured.frequency[index - 1]))
        return "the frequency " + shortest_text(frequency) + " is not above the one before it (" +
               shortest_text(measured.frequency[index - 1]) + ")";
    return {};
}

// Example: db_phase with 20 and 90 in degrees gives a magnitude of 10^(20/20) = 10 and an angle of
// π/2, so real ≈ 0 and imag = 10; under lag, imag = −10.
void complex_from_pair(value_form form, phase_unit unit, phase_convention convention, double first, double second,
                       double& real, double& imag)
{
    if (form == value_form::real_imag) {
        real = first;
        imag = second;
        return;
    }
    const double magnitude = form == value_form::db_phase ? std::pow(10.0, first / 20.0) : first;
    double angle = unit == phase_unit::degrees ? second * (pi / 180.0) : second;
    if (convention == phase_convention::lag) angle = -angle;
    real = magnitude * std::cos(angle);
    imag = magnitude * std::sin(angle);
}

namespace {

std::string lower_case(std::string_view text)
{
    std::string lower(text);
    // Only the ASCII letters A–Z change; every other byte, UTF-8 included, is kept as is.
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower;
}

// The form that the names of the two value columns say, where they say one.
std::optional<value_form> form_named(std::string_view first, std::string_view second)
{
    const std::string a = lower_case(first), b = lower_case(second);
    // The second name must mention a phase or an angle before the first name is looked at. "db" is
    // tested before "mag", so "Mag_dB" with "Phase" reads as db_phase.
    if (b.find("phase") == std::string::npos && b.find("angle") == std::string::npos) return std::nullopt;
    if (a.find("db") != std::string::npos) return value_form::db_phase;
    if (a.find("mag") != std::string::npos || a.find("abs") != std::string::npos) return value_form::magnitude_phase;
    return std::nullopt;
}

}  // namespace

reading_outcome read_measured_table(line_reader& reader, const table_reading& reading,
                                    std::optional<transfer_function> function, measured_frf& measured,
                                    value_form& form, const error_channel& errors)
{
    number_table table;
    // The reader is moved into the table; `finish` moves it back on every return, so the caller
    // keeps its state and can close it.
    table.lines = std::move(reader);
    const std::string path = table.lines.path;
    auto finish = [&](reading_outcome outcome) {
        reader = std::move(table.lines);
        return outcome;
    };
    if (!begin_number_table(table, reading.dialect, errors)) return finish(reading_outcome::bad_input);
    const std::optional<chosen_columns> chosen = choose_columns(table, reading.columns, function, errors);
    // A column that cannot be chosen is a command-line problem (exit status 2), unlike faults in
    // the data.
    if (!chosen) return finish(reading_outcome::bad_command_line);
    // The form comes from --form if given, else from the header's names, else real and imaginary
    // parts. The phase unit comes from --phase if given, else degrees unless the header says
    // radians.
    form = value_form::real_imag;
    phase_unit unit = reading.phase.value_or(phase_unit::degrees);
    if (reading.form) {
        form = *reading.form;
    }
    // Header names are consulted only when both value columns fall inside the header; a headerless
    // table keeps the defaults.
    const bool named = chosen->real < table.header.size() && chosen->imag < table.header.size();
    if (!reading.form && named)
        form = form_named(table.header[chosen->real], table.header[chosen->imag]).value_or(value_form::real_imag);
    // "rad" anywhere in the lower-cased phase column name, as in "Phase (rad)", switches to
    // radians.
    if (!reading.phase && named && lower_case(table.header[chosen->imag]).find("rad") != std::string::npos)
        unit = phase_unit::radians;
    // The widest chosen index plus one: columns {0, 3, 4} need 5 fields per row.
    const std::size_t needed = std::max({chosen->frequency, chosen->real, chosen->imag}) + 1;
    reading_outcome outcome = reading_outcome::read;
    // The first bad row stops the reading. `measured` keeps the points already appended, including
    // the row whose frequency check failed.
    for (;;) {
        const table_row row = next_table_row(table, errors);
        if (row == table_row::end) break;
        if (row == table_row::problem) {
            outcome = reading_outcome::bad_input;
            break;
        }
        if (table.fields.size() < needed) {
            report_error(errors, {table_place(table), "holds ", std::to_string(table.fields.size()), " columns, fewer than the ",
                                  std::to_string(needed), " needed (frequency and two values)"});
            outcome = reading_outcome::bad_input;
            break;
        }
        double frequency = 0.0;
        const std::string_view frequency_field = table.fields[chosen->frequency];
        if (read_decimal_number(frequency_field, frequency) != decimal_reading::number) {
            report_error(errors, {table_place(table), "the frequency \"", shown_safely(frequency_field), "\" is not a number"});
            outcome = reading_outcome::bad_input;
            break;
        }
        const std::string_view parts[2] = {table.fields[chosen->real], table.fields[chosen->imag]};
        double values[2] = {};
        bool numbers = true;
        // Stops at the first bad field, so a row gives at most one message.
        for (int i = 0; i < 2 && numbers; ++i) {
            if (read_table_number(parts[i], values[i]) != field_reading::number) {
                report_error(errors, {table_place(table), "\"", shown_safely(parts[i]), "\" is not a number"});
                numbers = false;
            }
        }
        if (!numbers) {
            outcome = reading_outcome::bad_input;
            break;
        }
        double real = 0.0, imag = 0.0;
        complex_from_pair(form, unit, reading.convention, values[0], values[1], real, imag);
        // Adding 0.0 turns a converted −0 into +0, so the later check and printing see 0.
        append_point(measured, in_hertz(frequency, reading.frequency) + 0.0, real, imag);
        // Checked after the append because frequency_problem reads the point back from `measured`
        // by index.
        if (const std::string problem = frequency_problem(measured, measured.frequency.size() - 1); !problem.empty()) {
            report_error(errors, {table_place(table), problem});
            outcome = reading_outcome::bad_input;
            break;
        }
    }
    if (outcome == reading_outcome::read && measured.frequency.empty()) {
        // The message tells an empty file apart from one that held only a header.
        report_error(errors, {shown_safely(path), table.header.empty() ? ": holds no data" : ": holds a header and no row"});
        outcome = reading_outcome::bad_input;
    }
    // The function is recorded only on success.
    if (outcome == reading_outcome::read) measured.function = function;
    return finish(outcome);
}

reading_outcome read_measured_table(const std::string& path, const table_reading& reading,
                                    std::optional<transfer_function> function, measured_frf& measured,
                                    const error_channel& errors)
{
    line_reader reader;
    // A file that cannot be opened is bad input; the form that was read is dropped, and the reader
    // is closed after `finish` has returned it.
    if (!open_line_reader(path, reader, errors)) return reading_outcome::bad_input;
    value_form form;
    const reading_outcome outcome = read_measured_table(reader, reading, function, measured, form, errors);
    close_line_reader(reader);
    return outcome;
}

std::optional<result_file_kind> result_file_kind_of(const std::string& path)
{
    // Only the file name counts, not its directory; the first function and form whose
    // result_file_name matches wins.
    const std::string name = std::filesystem::path(path).filename().string();
    for (transfer_function function : all_transfer_functions)
        for (result_form form : {result_form::complex, result_form::magnitude_phase})
            if (name == result_file_name(function, form)) return result_file_kind{function, form};
    return std::nullopt;
}

reading_outcome read_measured_result_file(line_reader& reader, transfer_function function, result_form form,
                                          measured_frf& measured, const error_channel& errors)
{
    const std::string& path = reader.path;
    reading_outcome outcome = reading_outcome::read;
    std::string_view line;
    line_outcome read;
    while ((read = next_line(reader, line)) == line_outcome::line) {
        // lines_read already counts the line just read, so this is that line's own number.
        const std::string place = shown_safely(path) + ", line " + std::to_string(reader.lines_read) + ": ";
        double values[3];
        if (!parse_result_line(line, values)) {
            // At most 60 characters of the line are quoted.
            report_error(errors, {place, "not a result line: \"", shown_safely(line.substr(0, 60)), "\""});
            outcome = reading_outcome::bad_input;
            break;
        }
        if (form == result_form::complex) {
            append_point(measured, values[0], values[1], values[2]);
        } else {
            // A lag-positive phase in degrees: H = |H|·e^(−iφ).
            const double angle = -values[2] * (pi / 180.0);
            // Example: magnitude 2 and phase 90 give an angle of −π/2, so real ≈ 0 and imag = −2.
            append_point(measured, values[0], values[1] * std::cos(angle), values[1] * std::sin(angle));
        }
        const std::size_t last = measured.frequency.size() - 1;
        // Equal neighbours are tested before frequency_problem, which would also refuse them, to
        // give the more telling message about printed digits.
        if (last > 0 && measured.frequency[last] == measured.frequency[last - 1]) {
            report_error(errors, {place, "its frequency prints like the line before's: the grid is finer than the seven "
                                  "digits of a result file tell; fit the run's CSV table (sdof_frf_run --csv) instead"});
            outcome = reading_outcome::bad_input;
            break;
        }
        if (const std::string problem = frequency_problem(measured, last); !problem.empty()) {
            report_error(errors, {place, problem});
            outcome = reading_outcome::bad_input;
            break;
        }
    }
    // The loop ends on the end of input or on a read error; only the error is reported here.
    if (read == line_outcome::error) {
        report_unreadable(errors, reader);
        outcome = reading_outcome::bad_input;
    }
    if (outcome == reading_outcome::read && measured.frequency.empty()) {
        report_error(errors, {shown_safely(path), ": holds no result line"});
        outcome = reading_outcome::bad_input;
    }
    // Unlike the table reader, the function is set whatever the outcome.
    measured.function = function;
    return outcome;
}

}  // namespace sdof_frf
