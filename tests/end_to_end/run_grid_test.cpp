// sdof_frf_run's grids of the user's choosing and the description it keeps with each run: the
// points are exactly the defined ones, every value is what the sweep's arithmetic gives at
// that frequency, the result files' lines are the renderer's, and what cannot be a grid is
// refused before anything is made.
#include <charconv>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "response/frequency_sweep.h"
#include "results/csv_table.h"
#include "results/result_line.h"
#include "run_command/run_options.h"
#include "tests/end_to_end/program_folder.h"
#include "tests/support/nan_and_infinity.h"

namespace {

using namespace sdof_frf_test;
namespace fs = std::filesystem;

// Fixture that runs sdof_frf_run inside the in_folder test folder, so relative paths such as "out"
// and "list.txt" resolve there.
class run_grid : public in_folder {
protected:
    // Hands the options and standard input to run_program; input defaults to empty, and only the
    // "--frequencies -" case gives one.
    program_run run_command_line(const std::string& options, const std::string& input = "")
    {
        return run_program(sdof_frf_run_program, options, input);
    }
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) names.push_back(entry.path().string());
        return names;
    }
};

// The CSV text of a value back as a double: nan, inf and -inf, or what from_chars reads.
double csv_value(std::string_view text)
{
    // These three spellings map to the support header's constants, so a non-finite column reads
    // back as those exact values rather than whatever from_chars makes of them.
    if (text == "nan") return quiet_nan;
    if (text == "inf") return infinity;
    if (text == "-inf") return -infinity;
    double value = 0.0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole field must be consumed: "1x" stops early and "" fails outright. Either way the
    // expectation records the text and the test goes on with what was read (0.0 when nothing
    // parsed).
    EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
    return value;
}

std::vector<double> csv_row(std::string line)
{
    // lines_of keeps each line's newline (the header check compares against csv_header() + "\n"),
    // so it is dropped before the last field is parsed.
    if (line.ends_with("\n")) line.pop_back();
    std::vector<double> values;
    for (std::size_t start = 0;;) {
        const std::size_t comma = line.find(',', start);
        // On the last field comma is npos, so comma - start wraps to a huge count and substr takes
        // the rest of the line. For "1,2": "1" at start 0, then "2" from start 2, then return.
        values.push_back(csv_value(std::string_view(line).substr(start, comma - start)));
        if (comma == std::string::npos) return values;
        start = comma + 1;
    }
}

// One grid to run. points is the number of table rows expected after the header, and at(i) is what
// the first column of row i must equal bit for bit.
struct grid_row {
    std::string options;                     // the grid's options
    std::string input;                       // standard input (a list given as "-")
    std::size_t points;
    std::function<double(std::size_t)> at;   // the defined frequency of point i
};

TEST_F(run_grid, every_kind_of_grid_gives_exactly_its_points_and_the_sweep_s_values_there)
{
    // With m = 1 and k = 1000 the natural frequency is sqrt(1000)/(2π) ≈ 5.0329212104487 Hz, the
    // value list.txt also carries, so the resonance itself is one of the listed points.
    const std::string system = "--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 ";
    // A comment line, the header "frequency_hz", a blank line, a leading "+", "0.10" for 0.1, and
    // "40\textra" whose first field only is taken. The six values in listed show that everything
    // else is skipped.
    write_file("list.txt", "# measured lines\nfrequency_hz\n\n0\n1e-3\n0.10\n+5\n5.0329212104487\n40\textra\n");
    // CRLF endings, a two-column header, a comment row, and "3.5 , 0.8" with spaces round the
    // comma; only the first column counts, giving 2 and 3.5.
    write_file("list.csv", "frequency_hz,coherence\r\n2,0.9\r\n# a comment\r\n3.5 , 0.8\r\n");
    const std::vector<double> listed = {0.0, 1e-3, 0.1, 5.0, 5.0329212104487, 40.0};
    // Traced counts: 0.01 from 0 gives 4028 points (last 40.27). 0.1 to 10 includes 10, giving
    // 101. 3 + 16 × 0.25 = 7.0 and the next step passes 7.1, giving 17. From 2 by 0.3 the last
    // point is 40.4, giving 129. From 100 there is only the start. 0.1 to 1000 is 4 decades × 10 +
    // 1 = 41. 2·10^(1/7) ≈ 2.78 ≤ 3 but 2·10^(2/7) ≈ 3.86, giving 2. On standard input only a
    // line's first word counts, so 0.9 is dropped.
    const grid_row rows[] = {
        {"--step 0.01", "", 4028, [](std::size_t i) { return static_cast<double>(i) * 0.01; }},
        {"--step 0.1 --to 10", "", 101, [](std::size_t i) { return static_cast<double>(i) * 0.1; }},
        {"--step 0.25 --from 3 --to 7.1", "", 17, [](std::size_t i) { return 3.0 + static_cast<double>(i) * 0.25; }},
        {"--step 0.3 --from 2", "", 129, [](std::size_t i) { return 2.0 + static_cast<double>(i) * 0.3; }},
        {"--step 0.5 --from 100", "", 1, [](std::size_t) { return 100.0; }},
        {"--points-per-decade 10 --from 0.1 --to 1000", "", 41,
         [](std::size_t i) { return 0.1 * std::pow(10.0, static_cast<double>(i) / 10.0); }},
        {"--points-per-decade 7 --from 2 --to 3", "", 2,
         [](std::size_t i) { return 2.0 * std::pow(10.0, static_cast<double>(i) / 7.0); }},
        {"--frequencies list.txt", "", listed.size(), [&](std::size_t i) { return listed[i]; }},
        {"--frequencies -", "0.5 0.9\n0.75\n", 2, [](std::size_t i) { return i == 0 ? 0.5 : 0.75; }},
        {"--frequencies list.csv", "", 2, [](std::size_t i) { return i == 0 ? 2.0 : 3.5; }},
    };
    for (const grid_row& row : rows) {
        // Clears the previous row's results so that each file's line count below reflects this run
        // alone.
        fs::remove_all(path("out"));
        program_run run = run_command_line(system + row.options + " --folder out --csv out/table.csv --quiet", row.input);
        ASSERT_EQ(run.exit_status, 0) << row.options << ": " << run.standard_error;
        // A header is no frequency, and said so once; nothing else is said.
        const std::string header_note = "holds no number: read as a header, not as a frequency\n";
        const std::string said = run.standard_error;
        // Only the lists with a header line produce this note. It must then be the whole of
        // standard error, one line; grids by step or decade must say nothing.
        if (said.find(header_note) != std::string::npos) {
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << row.options << ": " << said;
        } else {
            EXPECT_EQ(said, "") << row.options;
        }
        const std::vector<std::string> lines = lines_of(file_contents(path("out/table.csv")));
        // One header line plus one row per point; a count off by one fails here before any row is
        // indexed.
        ASSERT_EQ(lines.size(), row.points + 1) << row.options;
        EXPECT_EQ(lines[0], sdof_frf::csv_header() + "\n");

        run_options options;
        // The same system is parsed through read_run_options with a placeholder "--step 1", only
        // to get the model the program builds. The grid never enters the expected values, which
        // are formed per frequency below.
        std::vector<std::string> words = words_of(system + "--step 1");
        std::vector<const char*> argv{"sdof_frf_run"};
        for (const std::string& word : words) argv.push_back(word.c_str());
        ASSERT_EQ(read_run_options(static_cast<int>(argv.size()), argv.data(), options, sdof_frf_messages(-1)),
                  command_line_verdict::run);
        const system_parameters model = model_of(options);
        std::vector<std::vector<std::string>> result_lines;
        // One entry per force output slot, so result_lines is indexed by index_of(slot_of(...))
        // below.
        for (output_slot slot : force_output_slots)
            result_lines.push_back(lines_of(file_contents(path("out/" + std::string(sdof_frf::result_file_name(slot))))));
        // Mismatches are counted rather than asserted per value, so a failing 4028-point grid
        // reports once per row instead of thousands of times.
        std::size_t mismatches = 0, line_mismatches = 0;
        for (std::size_t i = 0; i < row.points; ++i) {
            const std::vector<double> read = csv_row(lines[i + 1]);
            ASSERT_EQ(read.size(), static_cast<std::size_t>(csv_columns_of(force_functions)));
            const double frequency = row.at(i);
            // Bit-for-bit equality to at(i) requires each point to be formed directly, e.g. from +
            // i × step. Adding 0.01 repeatedly would drift from i × 0.01 within a few points.
            mismatches += !same_bits(read[0], frequency);
            // The program's arithmetic at the defined frequency.
            const sweep_point point = form_sweep_point(frequency, model);
            const point_terms terms = form_point_terms(point, square(0.0), model);
            const result_line_lead lead = make_result_line_lead(frequency);
            for (transfer_function function : all_transfer_functions) {
                if (!is_force_function(function)) continue;
                const transfer_value value = evaluate_transfer_function(function, terms);
                // After the frequency column each force function has four columns (real, imag,
                // magnitude, phase), starting at 1 + 4 × its index.
                const double* got = &read[1 + 4 * index_of(function)];
                for (double expected : {value.real, value.imag, value.magnitude, value.phase}) {
                    // A NaN is matched by being NaN, since its bits need not agree; every other
                    // value must agree bit for bit, including the sign of zero.
                    mismatches += std::isnan(expected) ? !std::isnan(*got) : !same_bits(*got, expected);
                    ++got;
                }
                char text[longest_result_line];
                for (result_form form : {result_form::complex, result_form::magnitude_phase}) {
                    const bool complex = form == result_form::complex;
                    // The complex form takes real and imag and the magnitude_phase form takes
                    // magnitude and phase, both after the same frequency lead, so each expected
                    // line is what the renderer itself makes.
                    const std::size_t length = compose_result_line(lead, complex ? value.real : value.magnitude,
                                                                   complex ? value.imag : value.phase, text);
                    const auto& file = result_lines[index_of(slot_of(function, form))];
                    // The i >= file.size() test counts a missing line instead of reading past the
                    // end. Each line ends in "\r\n".
                    line_mismatches += i >= file.size() || file[i] != std::string(text, length) + "\r\n";
                }
            }
        }
        EXPECT_EQ(mismatches, 0u) << row.options;
        EXPECT_EQ(line_mismatches, 0u) << row.options;
        // The result files have no header, so each holds exactly one line per point.
        for (const auto& file : result_lines) EXPECT_EQ(file.size(), row.points) << row.options;
    }
}

// status is the expected exit status: 2 where the options themselves conflict or are out of range,
// 1 where the list's contents or the grid's size are at fault.
struct refused_row {
    std::string options;
    std::string message;  // the first line on standard error
    int status;
};

TEST_F(run_grid, a_grid_that_cannot_be_is_refused_before_anything_is_made)
{
    // --folder out and --csv t.csv are given so the refusal can be checked to have made neither.
    const std::string system = "--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --folder out --csv t.csv ";
    write_file("falling.txt", "1\n2\n2\n");
    write_file("negative.txt", "# below zero\n-1\n");
    write_file("comma.txt", "1,5\n");
    // "Hz" has no number and is taken as a header, with the note. "5Hz" joins unit and number into
    // one field, unlike "10 Hz" in units.txt further on, which is accepted.
    write_file("unit.txt", "Hz\n5Hz\n");
    write_file("not_finite.txt", "1\nnan\n");
    write_file("huge.txt", "1\n1e400\n");
    write_file("empty.txt", "# nothing\n\n");
    // For the 1e-9 step: 10 / 1e-9 = 1e10 points, beyond 2147483647, so the count is refused
    // before any file is opened.
    const refused_row rows[] = {
        {"--step 1 --points-per-decade 10 --from 1 --to 10",
         "give one of --step, --points-per-decade and --frequencies, not more than one", 2},
        {"--from 1 --to 10", "give one of --step, --points-per-decade and --frequencies, not none", 2},
        {"--frequencies falling.txt --from 1", "--from does not go with --frequencies: the list is the grid", 2},
        {"--frequencies falling.txt --to 1", "--to does not go with --frequencies: the list is the grid", 2},
        {"--points-per-decade 10 --to 10", "--points-per-decade needs --from and --to", 2},
        {"--points-per-decade 10 --from 0 --to 10",
         "--from takes a number greater than 0 on a logarithmic grid, not 0", 2},
        {"--points-per-decade 1.5 --from 1 --to 10",
         "--points-per-decade takes a whole number from 1 to 1000000, not \"1.5\"", 2},
        {"--points-per-decade 1000001 --from 1 --to 10",
         "--points-per-decade takes a whole number from 1 to 1000000, not \"1000001\"", 2},
        {"--step 1 --from 10 --to 10", "--from must be below --to", 2},
        {"--step 1 --from -1", "--from takes a number of 0 or more, not \"-1\"", 2},
        {"--step 1e-9 --to 10",
         "no result file was written: the grid from 0 Hz to 10 Hz would need more than 2147483647 points", 1},
        {"--frequencies falling.txt",
         "falling.txt, line 3: the frequency 2 is not above the one before it (2)", 1},
        {"--frequencies negative.txt", "negative.txt, line 2: the frequency -1 is below 0", 1},
        {"--frequencies comma.txt",
         "comma.txt, line 1: \"1,5\" is not a decimal number (a table separated by commas needs a header line; a "
         "decimal comma is no point)",
         1},
        {"--frequencies unit.txt", "unit.txt, line 2: \"5Hz\" is not a decimal number", 1},
        {"--frequencies not_finite.txt", "not_finite.txt, line 2: \"nan\" is not a decimal number", 1},
        {"--frequencies huge.txt", "huge.txt, line 2: \"1e400\" is beyond the range of a double", 1},
        {"--frequencies empty.txt", "empty.txt: holds no frequency", 1},
        {"--frequencies missing.txt", "missing.txt: cannot be read: No such file or directory", 1},
    };
    for (const refused_row& row : rows) {
        program_run run = run_command_line(system + row.options + " --quiet");
        EXPECT_EQ(run.exit_status, row.status) << row.options;
        // The refusal's line (a header taken before it is said first, the usage hint after it).
        std::string said = run.standard_error;
        const std::string header_note = "holds no number: read as a header, not as a frequency\n";
        // A header read before the fault (unit.txt) puts its note first; everything up to its end
        // is dropped so that the refusal is the first remaining line.
        if (const std::size_t note = said.find(header_note); note != std::string::npos)
            said.erase(0, note + header_note.size());
        EXPECT_EQ(said.substr(0, said.find('\n')), "sdof_frf_run: " + row.message) << row.options;
        // Refusal comes before the folder and the table are created, so neither may exist
        // afterwards.
        EXPECT_FALSE(fs::exists(path("out"))) << row.options;
        EXPECT_FALSE(fs::exists(path("t.csv"))) << row.options;
    }
}

// Grids and lists say what they did: a byte-order mark is skipped, a first line is a header
// only when none of its fields is a number (and it is said), a step finer than a double's
// spacing is refused, a grid of decades beyond a double's ratio is counted in logarithms, and
// the ASCII universal file is written only where its 6 digits hold the grid.
TEST_F(run_grid, grids_and_lists_say_what_they_did)
{
    const std::string system = "--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 ";
    // The UTF-8 byte-order mark sits right before "10". The expected 2 points and silent standard
    // error show it is neither a header nor part of the number.
    write_file("bom.txt", "\xEF\xBB\xBF" "10\n20\n");
    write_file("units.txt", "10 Hz\n20 Hz\n");
    // "1O" is not a whole number, so the first line is a header; 20 and 30 remain.
    write_file("typo.txt", "1O\n20\n30\n");
    struct list_row {
        const char* file;
        std::size_t points;
        const char* said;  // a part of standard error, or "" for nothing
    };
    const list_row lists[] = {
        {"bom.txt", 2, ""},
        {"units.txt", 2, ""},
        {"typo.txt", 2, "typo.txt, line 1: \"1O\" holds no number: read as a header, not as a frequency"},
    };
    for (const list_row& row : lists) {
        const program_run run =
            run_command_line(system + "--frequencies " + row.file + " --csv t.csv --only-csv --quiet");
        ASSERT_EQ(run.exit_status, 0) << row.file << ": " << run.standard_error;
        EXPECT_EQ(lines_of(file_contents(path("t.csv"))).size(), row.points + 1) << row.file;
        // An empty said means standard error must be empty, not merely lack some text.
        if (*row.said == '\0') {
            EXPECT_EQ(run.standard_error, "") << row.file;
        } else {
            EXPECT_NE(run.standard_error.find(row.said), std::string::npos) << run.standard_error;
        }
    }
    // Near 1e6 Hz the spacing of doubles is 2^-33 ≈ 1.16e-10, ten times the 1e-11 step, so
    // neighbouring points could not differ. The run fails with 1 and writes no table.
    const program_run fine = run_command_line(system + "--step 1e-11 --from 1000000 --to 1000000.00000001 --csv f.csv --quiet");
    EXPECT_EQ(fine.exit_status, 1);
    EXPECT_NE(fine.standard_error.find("is finer than a double can tell apart at"), std::string::npos) << fine.standard_error;
    EXPECT_FALSE(fs::exists(path("f.csv")));
    // 1e-200 to 1e200 is 400 decades at one point each, 401 points plus the header gives 402
    // lines. The ratio 1e400 itself would overflow a double.
    const program_run decades =
        run_command_line(system + "--points-per-decade 1 --from 1e-200 --to 1e200 --csv d.csv --only-csv --quiet");
    ASSERT_EQ(decades.exit_status, 0) << decades.standard_error;
    EXPECT_EQ(lines_of(file_contents(path("d.csv"))).size(), 402u);
    // From 1234.5678 by 0.01 the points need eight significant digits, more than the ASCII form's
    // six, so the run is refused with 2. From 1234.5 by 0.25 (1234.75, 1235, ...) six digits
    // suffice and b.uff is written.
    const program_run moved = run_command_line(system + "--step 0.01 --from 1234.5678 --to 1240 --uff a.uff --only-uff --quiet");
    EXPECT_EQ(moved.exit_status, 2);
    EXPECT_NE(moved.standard_error.find("too few for 1234.5678 Hz of this grid: use --uff-form binary"), std::string::npos)
        << moved.standard_error;
    EXPECT_FALSE(fs::exists(path("a.uff")));
    EXPECT_EQ(run_command_line(system + "--step 0.25 --from 1234.5 --to 1240 --uff b.uff --only-uff --quiet").exit_status, 0);
}

TEST_F(run_grid, frequencies_that_print_alike_in_seven_digits_are_noted_once)
{
    // (1000.001 − 1000) / 1e-5 = 100 steps, giving 101 points. At seven digits 1000.000 and
    // 1000.00001 print alike, so the note names the first such point.
    program_run run = run_command_line("--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1e-5 "
                                       "--from 1000 --to 1000.001 --folder out --csv out/table.csv --quiet");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.standard_error, "sdof_frf_run: note: neighbouring frequencies of this grid print alike in the result "
                                  "files, whose numbers have 7 digits (first at 1000.00001 Hz); the CSV table holds "
                                  "them exactly\n");
    // The table tells them apart.
    const std::vector<std::string> lines = lines_of(file_contents(path("out/table.csv")));
    ASSERT_EQ(lines.size(), 102u);
    // Row 1 is 1000 and row 2 is 1000.00001; the table's full precision keeps them in order.
    EXPECT_LT(csv_row(lines[1])[0], csv_row(lines[2])[0]);
}

TEST_F(run_grid, the_description_tells_the_system_the_grid_and_the_files_and_reads_back_strictly)
{
    program_run run = run_command_line("--units english --mass 386 --natural-frequency 5 --q 25 "
                                       "--points-per-decade 20 --from 0.5 --to 50 --folder out --csv out/t.csv --quiet");
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    const nlohmann::json description = nlohmann::json::parse(file_contents(path("out/sdof_frf_run.json")));
    EXPECT_EQ(description["program"], "sdof_frf_run");
    EXPECT_EQ(description["version"], SDOF_FRF_VERSION);
    EXPECT_EQ(description["units"], "english");
    EXPECT_EQ(description["mass_given"].get<double>(), 386.0);
    // The mass is the given 386 times the factor, which comes to about 1; the damping coefficient
    // check below relies on that with sqrt(k × 1.0).
    EXPECT_EQ(description["mass"].get<double>(), 386.0 * 0.0025906735751295338);
    // Stiffness from the natural frequency: k = (2π × 5)² × m, compared as a ratio within 1e-15.
    const double stiffness = std::pow(2.0 * 3.141592653589793 * 5.0, 2.0) * (386.0 * 0.0025906735751295338);
    EXPECT_NEAR(description["stiffness"].get<double>() / stiffness, 1.0, 1e-15);
    EXPECT_EQ(description["natural_frequency_hz"].get<double>(), 5.0);
    EXPECT_EQ(description["damping_given"], "q");
    EXPECT_EQ(description["q"].get<double>(), 25.0);
    // Q = 25 gives ζ = 1 / (2Q) = 0.02.
    EXPECT_EQ(description["damping_ratio"].get<double>(), 0.02);
    EXPECT_NEAR(description["damping_coefficient"].get<double>() / (2 * 0.02 * std::sqrt(stiffness * 1.0)), 1.0, 1e-15);
    const nlohmann::json& grid = description["grid"];
    EXPECT_EQ(grid["kind"], "points_per_decade");
    EXPECT_EQ(grid["from_hz"].get<double>(), 0.5);
    // to_hz is the last grid point as formed, 0.5 × 10^(40/20) = 50, point 40 of 41 across 2
    // decades at 20 per decade.
    EXPECT_EQ(grid["to_hz"].get<double>(), 0.5 * std::pow(10.0, 40.0 / 20.0));
    // A logarithmic grid has no step, so step_hz is null rather than absent.
    EXPECT_TRUE(grid["step_hz"].is_null());
    EXPECT_EQ(grid["points_per_decade"].get<int>(), 20);
    EXPECT_EQ(grid["points"].get<int>(), 41);
    ASSERT_EQ(description["files"].size(), 14u);
    EXPECT_EQ(description["files"][13], "apparent_mass_magnitude_phase.out");
    EXPECT_EQ(description["csv"], "out/t.csv");

    EXPECT_EQ(description["command_line"][0], "--units");
    EXPECT_EQ(description["functions"].size(), 7u);
    EXPECT_EQ(description["csv_resolved"], (fs::path(folder) / "out/t.csv").lexically_normal().string());

    // Q of an undamped system is not finite: null. A table alone leaves the folder's description
    // alone and puts its own beside the table.
    fs::create_directory(path("only"));
    // The folder's earlier description must survive a table-only run unchanged.
    write_file("only/sdof_frf_run.json", "{\"earlier\": true}\n");
    run = run_command_line("--units metric --mass 1 --stiffness 1000 --damping-ratio 0 --step 1 --folder only "
                           "--csv only/t.csv --only-csv --functions compliance --quiet");
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_EQ(file_contents(path("only/sdof_frf_run.json")), "{\"earlier\": true}\n");
    const nlohmann::json undamped = nlohmann::json::parse(file_contents(path("only/t.csv.json")));
    // With ζ = 0, Q = 1/(2ζ) is infinite; JSON has no infinity, so it is written as null.
    EXPECT_TRUE(undamped["q"].is_null());
    EXPECT_EQ(undamped["damping_given"], "damping_ratio");
    // --only-csv writes no result files, so files is an empty list.
    EXPECT_EQ(undamped["files"].size(), 0u);
    EXPECT_EQ(undamped["functions"], nlohmann::json::array({"compliance"}));
    EXPECT_EQ(undamped["grid"]["step_hz"].get<double>(), 1.0);
    run = run_command_line("--units metric --mass 1 --stiffness 1000 --damping-ratio 0 --step 1 --csv t.csv "
                           "--only-csv --quiet");
    EXPECT_EQ(run.exit_status, 0);
    // Without --folder no sdof_frf_run.json appears in the working folder; the description goes
    // only beside the table, as t.csv.json.
    EXPECT_FALSE(fs::exists(path("sdof_frf_run.json")));
    EXPECT_TRUE(fs::exists(path("t.csv.json")));

    // A list of frequencies is copied beside the description, as the run read it.
    write_file("lines.txt", "frequency\n0.1\n0.30000000000000004\n2.5\n");
    run = run_command_line("--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --frequencies lines.txt "
                           "--folder listed --quiet");
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    // The copy keeps the numbers as read, "0.30000000000000004" at full length, without the header
    // line.
    EXPECT_EQ(file_contents(path("listed/sdof_frf_run.frequencies")), "0.1\n0.30000000000000004\n2.5\n");
    const nlohmann::json listed = nlohmann::json::parse(file_contents(path("listed/sdof_frf_run.json")));
    EXPECT_EQ(listed["grid"]["frequencies_file"], "lines.txt");
    EXPECT_EQ(listed["grid"]["frequencies_copy"], "listed/sdof_frf_run.frequencies");
    EXPECT_EQ(listed["grid"]["frequencies_file_resolved"], (fs::path(folder) / "lines.txt").string());
}

TEST_F(run_grid, a_run_that_fails_leaves_no_description_and_the_table_may_not_be_it)
{
    // An earlier description goes before the files are emptied; a write that fails leaves none.
    fs::create_directory(path("out"));
    write_file("out/sdof_frf_run.json", "{\"earlier\": true}\n");
    // Writes to /dev/full fail with "no space left on device", so the mobility_complex.out result
    // fails mid-run and the run exits with 1.
    fs::create_symlink("/dev/full", path("out/mobility_complex.out"));
    program_run run = run_command_line("--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 0.01 "
                                       "--folder out --quiet");
    EXPECT_EQ(run.exit_status, 1);
    // The earlier description is removed, not left beside results it no longer describes, and no
    // temporary file is left behind.
    EXPECT_FALSE(fs::exists(path("out/sdof_frf_run.json")));
    for (const auto& entry : fs::directory_iterator(path("out")))
        EXPECT_FALSE(entry.path().extension() == ".tmp") << entry.path();

    run = run_command_line("--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1 --folder other "
                           "--csv other/sdof_frf_run.json --quiet");
    // A table at the description's own path is refused with 2 before the run, and this single line
    // is the whole of standard error.
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.standard_error, "sdof_frf_run: --csv other/sdof_frf_run.json would be the description "
                                  "other/sdof_frf_run.json of this run\n");

    // A description that is a link: the file behind it is replaced, the link stays.
    fs::create_directory(path("linked"));
    write_file("kept.json", "{}\n");
    // The link target is relative to linked/, hence "../kept.json"; after the run the link remains
    // and kept.json holds the new description.
    fs::create_symlink("../kept.json", path("linked/sdof_frf_run.json"));
    run = run_command_line("--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1 --folder linked --quiet");
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_TRUE(fs::is_symlink(path("linked/sdof_frf_run.json")));
    EXPECT_EQ(nlohmann::json::parse(file_contents(path("kept.json")))["program"], "sdof_frf_run");
}

}  // namespace
