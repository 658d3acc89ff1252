// sdof_frf_run --uff on real runs: what it writes reads back as the CSV table's doubles, the fit
// of it gives what the fit of the table gives, and the file goes with the run's other outputs.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "formats/uff58.h"
#include "tests/end_to_end/program_folder.h"

namespace {

using namespace sdof_frf_test;
namespace fs = std::filesystem;

// All ten function names, for --functions, so that the file holds a record for every function in
// catalogue order.
const std::string every_function =
    "nd_compliance,compliance,dynamic_stiffness,mobility,mechanical_impedance,accelerance,apparent_mass,"
    "transmissibility,relative_motion,relative_displacement_per_base_acceleration";

// Lines without their line ends.
std::vector<std::string> text_lines(const std::string& content)
{
    // lines_of keeps each line's end. Only the '\n' is removed, so a CR before it would stay on
    // the line and show in any comparison.
    std::vector<std::string> lines = lines_of(content);
    for (std::string& line : lines)
        if (line.ends_with('\n')) line.pop_back();
    return lines;
}

// A CSV table read by C's strtod: its columns by their header names.
std::map<std::string, std::vector<double>> read_csv(const std::string& content)
{
    std::vector<std::string> lines = text_lines(content);
    std::vector<std::string> names;
    std::stringstream header(lines.at(0));
    for (std::string name; std::getline(header, name, ',');) names.push_back(name);
    std::map<std::string, std::vector<double>> columns;
    for (std::size_t row = 1; row < lines.size(); ++row) {
        std::stringstream fields(lines[row]);
        std::size_t column = 0;
        for (std::string text; std::getline(fields, text, ','); ++column)
            columns[names.at(column)].push_back(std::strtod(text.c_str(), nullptr));
    }
    return columns;
}

class universal_file_run : public in_folder {
protected:
    // run and fit start the two built programs with the options given. fitted asks the fit for
    // JSON on standard output and returns it parsed. On failure it records a test failure and
    // returns an empty object, which callers test with empty().
    program_run run(const std::string& options) { return run_program(sdof_frf_run_program, options); }
    program_run fit(const std::string& options) { return run_program(sdof_frf_fit_program, options); }
    nlohmann::json fitted(const std::string& options)
    {
        program_run run = fit(options + " --json -");
        EXPECT_EQ(run.exit_status, 0) << options << ": " << run.standard_error;
        return run.exit_status == 0 ? nlohmann::json::parse(run.standard_output) : nlohmann::json{};
    }
};

// 1 kg on 1000 N/m with ζ 0.05. The damping coefficient is c = 2ζ·sqrt(k·m) = 0.1 × 31.6228 =
// 3.16228 N·s/m, the value the records' ID line states.
const std::string system_options = "--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05";

TEST_F(universal_file_run, what_it_writes_reads_back_as_the_tables_doubles)
{
    // Seven listed frequencies, 1.234567891 among them, which has more significant digits than
    // ASCII keeps.
    write_file("lines.txt", "0\n0.1\n0.37\n1.234567891\n5.0329\n7.777777\n40.5\n");
    struct grid_case {
        const char* what;
        const char* options;
        bool even;  // a step grid: ASCII with even spacing
    };
    const grid_case grids[] = {
        {"a step grid", "--step 0.25", true},
        {"a listed grid", "--frequencies lines.txt", false},
        {"a logarithmic grid", "--points-per-decade 7 --from 0.5 --to 50", false},
    };
    // Three grids in two forms make six runs. The two ASCII runs of uneven grids are expected to
    // be refused.
    for (const grid_case& grid : grids) {
        for (const char* form : {"ascii", "binary"}) {
            const std::string what = std::string(grid.what) + ", " + form;
            // Removing out first lets a refused run prove it created nothing. It also keeps every
            // comparison to the files of this run alone.
            fs::remove_all(path("out"));
            // One run writes the CSV table and the universal file from the same values, so the
            // table is the reference the file is read against. what names the grid and the form in
            // every failure message.
            const program_run written = run(system_options + " " + grid.options + " --functions " + every_function +
                                            " --folder out --csv out/t.csv --uff out/t.uff --uff-form " + form +
                                            " --only-uff --quiet");
            // ASCII holds 6 digits of each frequency: a grid they cannot hold is refused, with the
            // binary form named, before anything is written.
            if (!grid.even && std::string(form) == "ascii") {
                EXPECT_EQ(written.exit_status, 2) << what;
                EXPECT_NE(written.standard_error.find("use --uff-form binary"), std::string::npos) << written.standard_error;
                EXPECT_FALSE(fs::exists(path("out"))) << what;
                continue;
            }
            ASSERT_EQ(written.exit_status, 0) << what << ": " << written.standard_error;
            // The table's frequency column is the grid that every record must reproduce.
            const auto table = read_csv(file_contents(path("out/t.csv")));
            const std::vector<double>& frequency = table.at("frequency_hz");
            const bool binary = std::string(form) == "binary";
            const std::string text = file_contents(path("out/t.uff"));
            // Record 7 of the first record: even spacing (1) only for a step grid in ASCII.
            const std::string record_7 = text_lines(text).at(8);
            EXPECT_EQ(record_7.substr(20, 10), grid.even && !binary ? "         1" : "         0") << what << ": " << record_7;
            // Every record a frequency response function reads, each function's in file order.
            for (const transfer_function function : sdof_frf::all_transfer_functions) {
                const auto& entry = sdof_frf::entry_of(function);
                if (function == transfer_function::transmissibility || function == transfer_function::relative_motion)
                    continue;  // function type 5: not a frequency response function
                sdof_frf::measured_frf measured;
                // Records are numbered from 1 in catalogue order. A function's record is therefore
                // its index plus one, even when records of functions skipped here come before it.
                const int record = static_cast<int>(sdof_frf::index_of(function)) + 1;
                // Anything but a full read stops the test at once, since an ASSERT returns from
                // the test body.
                ASSERT_EQ(sdof_frf::read_measured_uff58(path("out/t.uff"), record, measured, {2, "test", "\n"}),
                          sdof_frf::reading_outcome::read)
                    << what << ", " << entry.name;
                // A function's columns in the table are its name followed by _real and by _imag.
                const std::vector<double>& real = table.at(std::string(entry.name) + "_real");
                const std::vector<double>& imag = table.at(std::string(entry.name) + "_imag");
                // The record must hold as many points as the table has rows.
                ASSERT_EQ(measured.frequency.size(), frequency.size()) << what << ", " << entry.name;
                for (std::size_t i = 0; i < frequency.size(); ++i) {
                    const std::string at = what + ", " + std::string(entry.name) + ", point " + std::to_string(i);
                    // Binary holds doubles, and an even ASCII grid is flagged as evenly spaced in
                    // record 7. In both cases the frequencies must read back as the table's
                    // doubles exactly.
                    if (binary || grid.even) {
                        EXPECT_EQ(measured.frequency[i], frequency[i]) << at;
                    } else {
                        EXPECT_LE(std::fabs(measured.frequency[i] - frequency[i]), 5e-6 * frequency[i]) << at;
                    }
                    // The real and imaginary parts are checked alike, as (found, wanted) pairs.
                    for (const auto& [found, wanted] : {std::pair{measured.real[i], real[i]}, std::pair{measured.imag[i], imag[i]}}) {
                        // NaN never equals itself, so an undefined value in the table must be
                        // matched through isnan rather than ==.
                        if (std::isnan(wanted)) {
                            EXPECT_TRUE(std::isnan(found)) << at;
                        } else if (binary || !std::isfinite(wanted)) {
                            EXPECT_EQ(found, wanted) << at;
                        } else {
                            // 13 significant digits: within half a unit of the 13th.
                            EXPECT_LE(std::fabs(found - wanted), 5e-13 * std::fabs(wanted)) << at;
                        }
                    }
                }
            }
        }
    }
}

TEST_F(universal_file_run, its_records_say_what_each_function_is)
{
    // Writes all ten functions on a 0.5 Hz grid to t.uff alone, in the default form. The
    // even-spacing flag of 1 checked below shows that form to be ASCII.
    ASSERT_EQ(run(system_options + " --step 0.5 --functions " + every_function + " --uff t.uff --only-uff --quiet").exit_status, 0);
    const std::string text = file_contents(path("t.uff"));
    // The universal file's lines end in LF alone, unlike the CR LF of the .out files.
    EXPECT_EQ(text.find('\r'), std::string::npos);
    const std::vector<std::string> lines = text_lines(text);
    // No line may be wider than 80 characters.
    for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
    // Each record's ID line 1 and records 6, 9 and 10, in file order.
    struct record_case {
        const char* id_line_1;
        const char* record_6;
        const char* record_9;
        const char* record_10;
    };
    // One row per dataset, in file order. Record 6 begins with the function type (4 or 5) and the
    // record number. Record 9 gives the function's name and unit, and record 10 gives the quantity
    // it is taken per, with its unit.
    const record_case expected[] = {
        {"Non-dimensional compliance", "    4         1", "         1    0    0    0 ND compliance        NONE",
         "         0    0    0    0 NONE                 NONE"},
        {"Compliance", "    4         2", "         8    1    0    0 Compliance           m/N",
         "        13    0    1    0 Force                N"},
        {"Dynamic stiffness", "    4         3", "        13    0    1    0 Dynamic stiffness    N/m",
         "         8    1    0    0 Displacement         m"},
        {"Mobility", "    4         4", "        11    1    0    0 Mobility             (m/s)/N",
         "        13    0    1    0 Force                N"},
        {"Mechanical impedance", "    4         5", "        13    0    1    0 Mechanical impedance N/(m/s)",
         "        11    1    0    0 Velocity             m/s"},
        {"Accelerance", "    4         6", "        12    1    0    0 Accelerance          (m/s2)/N",
         "        13    0    1    0 Force                N"},
        {"Apparent mass", "    4         7", "        13    0    1    0 Apparent mass        N/(m/s2)",
         "        12    1    0    0 Acceleration         m/s2"},
        {"Transmissibility", "    5         8", "         8    1    0    0 Transmissibility     ratio",
         "         8    1    0    0 Displacement         m"},
        {"Relative motion", "    5         9", "         8    1    0    0 Relative motion      ratio",
         "         8    1    0    0 Displacement         m"},
        {"Rel. displacement / base accel.", "    4        10", "         8    1    0    0 Rel. disp./base acc. s2",
         "        12    1    0    0 Acceleration         m/s2"},
    };
    std::size_t record = 0;
    // A dataset begins where a '-1' delimiter line is followed by '58'. The offsets below count
    // from that delimiter: record n of the dataset is line i + 1 + n.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] != "    -1" || lines[i + 1] != "    58") continue;
        // A dataset beyond the ten expected stops the test before the table is indexed past its
        // end.
        ASSERT_LT(record, std::size(expected));
        const record_case& each = expected[record++];
        EXPECT_EQ(lines[i + 2], each.id_line_1);
        EXPECT_TRUE(lines[i + 3].starts_with("sdof_frf_run ") &&
                    lines[i + 3].ends_with(" metric m=1 kg k=1000 N/m zeta=0.05 c=3.16228 N*s/m"))
            << lines[i + 3];
        EXPECT_EQ(lines[i + 7].substr(0, 15), each.record_6) << each.id_line_1;
        // The rest of record 6 is the same for every function.
        EXPECT_EQ(lines[i + 7].substr(15), "    1         0 NONE               1   1 NONE               1   1")
            << each.id_line_1;
        // Each record holds 82 values of the 0.5 Hz grid, with the even-spacing flag set.
        EXPECT_EQ(lines[i + 8].substr(0, 30), "         6        82         1") << each.id_line_1;  // complex double, even
        EXPECT_EQ(lines[i + 9].substr(0, 49), "        18    0    0    0 Frequency            Hz");
        // Records 9 and 10 are compared only over the length of the expected text, so anything
        // after it goes unchecked.
        EXPECT_EQ(lines[i + 10].substr(0, std::string(each.record_9).size()), each.record_9);
        EXPECT_EQ(lines[i + 11].substr(0, std::string(each.record_10).size()), each.record_10);
    }
    // Exactly ten datasets, one per function.
    EXPECT_EQ(record, std::size(expected));
    // The fit takes the responses to a force on the mass, and refuses the base's.
    for (const char* base_record : {"8", "9", "10"}) {
        const program_run refused = fit(std::string("--record ") + base_record + " t.uff");
        EXPECT_EQ(refused.exit_status, 1) << base_record;
        EXPECT_NE(refused.standard_error.find(base_record == std::string("10") ? "a function of the base's motion"
                                                                               : "not transmissibilities"),
                  std::string::npos)
            << refused.standard_error;
    }
}

TEST_F(universal_file_run, the_fit_of_a_universal_file_gives_the_fit_of_its_table)
{
    // Two English runs of one system and one grid. The first writes a CSV table and a binary
    // universal file, the second an ASCII universal file only.
    ASSERT_EQ(run("--units english --mass 386 --stiffness 2000 --damping-ratio 0.03 --step 0.02 --from 2 --to 20 "
                  "--csv t.csv --uff t.uff --uff-form binary --only-uff --quiet")
                  .exit_status,
              0);
    ASSERT_EQ(run("--units english --mass 386 --stiffness 2000 --damping-ratio 0.03 --step 0.02 --from 2 --to 20 "
                  "--uff a.uff --only-uff --quiet")
                  .exit_status,
              0);
    for (const char* function : {"compliance", "mobility", "apparent_mass"}) {
        transfer_function chosen;
        ASSERT_TRUE(sdof_frf::function_named(function, chosen));
        // The function's record number, counted from 1 in catalogue order as the file's records
        // are.
        const std::string record = std::to_string(sdof_frf::index_of(chosen) + 1);
        const nlohmann::json from_table = fitted(std::string("--function ") + function + " t.csv");
        const nlohmann::json from_binary = fitted("--record " + record + " t.uff");
        const nlohmann::json from_ascii = fitted("--record " + record + " a.uff");
        ASSERT_FALSE(from_table.empty() || from_binary.empty() || from_ascii.empty()) << function;
        EXPECT_EQ(from_binary["function"], function);
        EXPECT_EQ(from_ascii["function"], function);
        // Every estimate and the point count must agree across the three inputs.
        for (const char* key : {"natural_frequency_hz", "damping_ratio", "stiffness", "mass", "points"}) {
            // The same doubles in binary: the same fit, bit for bit.
            EXPECT_EQ(from_binary[key], from_table[key]) << function << ", " << key;
            const double table = from_table[key].get<double>();
            // ASCII keeps 13 significant digits of each value, so its fit may differ in the last
            // bits. The allowance is 1e-9 relative.
            EXPECT_LE(std::fabs(from_ascii[key].get<double>() - table), 1e-9 * std::fabs(table)) << function << ", " << key;
        }
    }
    // The first record, the non-dimensional compliance, tells no function by its data types.
    const program_run untold = fit("t.uff");
    EXPECT_EQ(untold.exit_status, 2);
    EXPECT_NE(untold.standard_error.find("--function is required: t.uff (record 1, the first of 7 frequency response "
                                         "functions among 7 dataset-58 records)"),
              std::string::npos)
        << untold.standard_error;
    // Naming the function lets the same record be fitted.
    EXPECT_EQ(fitted("--function nd_compliance t.uff")["function"], "nd_compliance");
    // Options of other inputs do not go with it, nor --record with another input.
    EXPECT_EQ(fit("--columns 1,2,3 --record 2 t.uff").exit_status, 2);
    EXPECT_EQ(fit("--function compliance --record 2 t.csv").exit_status, 2);
    EXPECT_EQ(fit("--record 9 t.uff").exit_status, 2);
}

TEST_F(universal_file_run, the_universal_file_goes_with_the_runs_other_outputs)
{
    const std::string grid = system_options + " --step 0.5";
    // With a folder and a binary universal file, the run's description records both and lists the
    // fourteen result files.
    ASSERT_EQ(run(grid + " --folder out --uff out/t.uff --uff-form binary").exit_status, 0);
    const nlohmann::json description = nlohmann::json::parse(file_contents(path("out/sdof_frf_run.json")));
    EXPECT_EQ(description["uff"], "out/t.uff");
    EXPECT_EQ(description["uff_form"], "binary");
    EXPECT_EQ(description["files"].size(), 14u);

    // On standard output alone, without the summary, the same bytes.
    program_run to_output = run(grid + " --uff - --uff-form binary --only-uff");
    EXPECT_EQ(to_output.exit_status, 0) << to_output.standard_error;
    // The same system and grid, written to standard output, must give exactly the bytes written
    // into out. With --only-uff nothing else appears in the current folder: no result file and no
    // description.
    EXPECT_EQ(to_output.standard_output, file_contents(path("out/t.uff")));
    EXPECT_FALSE(fs::exists(path(result_file_name(1))));
    EXPECT_FALSE(fs::exists(path("sdof_frf_run.json")));

    // A reader that leaves ends the command as a filter.
    run_setup piped{"", folder};
    // bash runs the program, passed as $0, into head, which takes 100 bytes and exits. PIPESTATUS
    // then gives the exit statuses of both.
    piped.program = "/bin/bash";
    piped.arguments = {"-c", "\"$0\" " + system_options + " --step 0.0001 --uff - --only-uff | head -c 100 > /dev/null; "
                             "echo \"${PIPESTATUS[*]}\"", sdof_frf_run_program};
    const program_run left = run_without_terminal(piped);
    // 141 is 128 + 13, the shell's status for a process ended by SIGPIPE. The program ends that
    // way without a word once its reader has gone, while head exits 0.
    EXPECT_EQ(left.standard_output, "141 0\n");
    EXPECT_EQ(left.standard_error, "");

    // Refused before anything is made: a file that is another output, options that need --uff.
    write_file("earlier.uff", "earlier");
    struct refusal {
        std::string options;
        std::string message;
    };
    // Each output the universal file would overwrite, and each misuse of its options, with the
    // exact message expected. Different spellings of one path are caught: out/./sdof_frf_run.json
    // is still the description. earlier.uff must survive every one of these refusals, including
    // the one that names it as the table.
    const refusal refusals[] = {
        {"--folder out --uff out/compliance_complex.out",
         "sdof_frf_run: --uff out/compliance_complex.out would be the result file out/compliance_complex.out of this run\n"},
        {"--folder out --uff out/./sdof_frf_run.json",
         "sdof_frf_run: --uff out/./sdof_frf_run.json would be the description out/sdof_frf_run.json of this run\n"},
        {"--csv earlier.uff --uff ./earlier.uff --only-csv",
         "sdof_frf_run: --uff ./earlier.uff would be the table earlier.uff of this run\n"},
        {"--only-uff", "sdof_frf_run: --only-uff needs --uff FILE\nTry 'sdof_frf_run --help'.\n"},
        {"--uff-form binary", "sdof_frf_run: --uff-form needs --uff FILE\nTry 'sdof_frf_run --help'.\n"},
        {"--uff earlier.uff --uff-form text",
         "sdof_frf_run: --uff-form takes ascii or binary, not \"text\"\nTry 'sdof_frf_run --help'.\n"},
        {"--csv - --uff -", "sdof_frf_run: --csv - and --uff - would both write standard output\nTry 'sdof_frf_run --help'.\n"},
    };
    // Every refusal ends with status 2 and exactly its message on standard error. grid and --quiet
    // come before the row's options.
    for (const refusal& each : refusals) {
        const program_run refused = run(grid + " --quiet " + each.options);
        EXPECT_EQ(refused.exit_status, 2) << each.options;
        EXPECT_EQ(refused.standard_error, each.message) << each.options;
    }
    EXPECT_EQ(file_contents(path("earlier.uff")), "earlier");

    // A run that fails on another output leaves an earlier universal file as it was.
    const program_run failed = run(grid + " --quiet --uff earlier.uff --csv no/such/folder/t.csv --only-csv");
    EXPECT_EQ(failed.exit_status, 1);
    // The table cannot be written into a folder that does not exist, so the run fails with status
    // 1. earlier.uff, named by --uff, keeps its contents.
    EXPECT_EQ(file_contents(path("earlier.uff")), "earlier");
}

}  // namespace
