// sdof_frf_run's functions of the base's motion and its structural damping: against the
// textbook formulas at frequencies where they are easy and where they are hard, the relations
// between them, the files by the renderer, and the command lines it refuses.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "results/csv_table.h"
#include "results/result_line.h"
#include "tests/end_to_end/program_folder.h"
#include "tests/support/nan_and_infinity.h"
#include "tests/support/textbook_responses.h"

namespace {

using namespace sdof_frf_test;
namespace fs = std::filesystem;

// Runs sdof_frf_run in the test's folder, without a terminal, on a command line split at
// whitespace, so no option value may hold a space.
class base_excitation : public in_folder {
protected:
    program_run run_command_line(const std::string& options)
    {
        run_setup setup{"", folder};
        setup.program = sdof_frf_run_program;
        std::istringstream words(options);
        for (std::string word; words >> word;) setup.arguments.push_back(word);
        return run_without_terminal(setup);
    }
};

// The table's texts of non-finite values are mapped by hand; every other field goes through
// from_chars, and a field it cannot read stays 0.0.
double csv_value(std::string_view text)
{
    if (text == "nan") return quiet_nan;
    if (text == "inf") return infinity;
    if (text == "-inf") return -infinity;
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The table's rows as numbers, its header as names.
struct table {
    std::vector<std::string> header;
    std::vector<std::vector<double>> rows;
    std::size_t column(const std::string& name) const
    {
        // A name the header lacks gives header.size(), one past the last column.
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    }
};

table read_table(const std::string& path)
{
    table read;
    std::vector<std::string> lines = lines_of(file_contents(path));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        line.pop_back();
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
        // The first line is the header; every later one becomes a row of numbers.
        if (i == 0) {
            read.header = fields;
            continue;
        }
        std::vector<double> row;
        for (const std::string& field : fields) row.push_back(csv_value(field));
        read.rows.push_back(row);
    }
    return read;
}

// Ten names, so the table has 1 + 10 × 4 = 41 columns: the frequency, then the real part,
// imaginary part, magnitude and phase of each.
const std::string every_function_list =
    "nd_compliance,compliance,dynamic_stiffness,mobility,mechanical_impedance,accelerance,apparent_mass,"
    "transmissibility,relative_motion,relative_displacement_per_base_acceleration";

TEST_F(base_excitation, every_function_agrees_with_the_textbook_for_viscous_and_structural_damping)
{
    // r = 0, far below, just below, at and just above resonance, at √2 (where |T| = 1 for every
    // viscous damping), and beyond.
    const double fn = 10.0;
    // fn · √2 sits at index 5, which the transmissibility check below reads as rows[5].
    const std::vector<double> frequencies = {0.0, 1.0, 9.99, 10.0, 10.01, fn * std::sqrt(2.0), 20.0, 80.0};
    std::string list;
    for (double f : frequencies) {
        char text[32];
        // to_chars without a precision writes the shortest text that reads back as the same
        // double, so the program gets exactly the frequencies the textbook is evaluated at.
        list.append(text, std::to_chars(text, text + sizeof text, f).ptr).append("\n");
    }
    write_file("lines.txt", list);
    const struct {
        const char* damping;
        textbook_damping textbook;
    } dampings[] = {
        {"--damping-ratio 0", {false, 0.0L}},   {"--damping-ratio 0.05", {false, 0.05L}},
        {"--damping-ratio 0.7", {false, 0.7L}}, {"--damping-ratio 1", {false, 1.0L}},
        {"--damping-ratio 2.5", {false, 2.5L}}, {"--loss-factor 0", {true, 0.0L}},
        {"--loss-factor 0.02", {true, 0.02L}},  {"--loss-factor 0.5", {true, 0.5L}},
        {"--loss-factor 1.5", {true, 1.5L}},
    };
    for (const auto& row : dampings) {
        // Each damping gets a fresh folder, so a file left by the previous row cannot pass for
        // this one's.
        fs::remove_all(path("out"));
        program_run run = run_command_line(std::string("--units metric --stiffness 2000 --natural-frequency 10 ") +
                                           row.damping + " --frequencies " + path("lines.txt") + " --functions " +
                                           every_function_list + " --folder out --csv out/t.csv --quiet");
        // The damping text leads each failure message so that the failing row is known.
        ASSERT_EQ(run.exit_status, 0) << row.damping << ": " << run.standard_error;
        const table found = read_table(path("out/t.csv"));
        // One row per frequency given, none more.
        ASSERT_EQ(found.rows.size(), frequencies.size());
        ASSERT_EQ(found.header.size(), 41u);
        for (transfer_function function : all_transfer_functions) {
            const std::string name(entry_of(function).name);
            // name + "_real" is the first of the function's four adjacent columns; real + 1, + 2
            // and + 3 hold the imaginary part, magnitude and phase.
            const std::size_t real = found.column(name + "_real");
            // Fails on a function missing from the header, where column gave header.size() and the
            // four reads would pass the row's end.
            ASSERT_LT(real + 3, found.header.size()) << name;
            for (std::size_t i = 0; i < frequencies.size(); ++i) {
                const std::vector<double>& values = found.rows[i];
                // The expected value in long double, for k = 2000 and fn = 10 Hz.
                const complex expected = textbook_response(function, frequencies[i], 2000.0L, fn, row.textbook);
                const long double size = std::abs(expected);
                const std::string where = std::string(row.damping) + ", " + name + " at " + std::to_string(frequencies[i]);
                // isfinite is false for NaN as well; in that case the magnitude column may hold
                // anything but a positive number below 1e300.
                if (!std::isfinite(static_cast<double>(size)) || std::isnan(static_cast<double>(size))) {
                    // Undamped resonance and 0 Hz of the inverse functions: no value to agree with.
                    EXPECT_FALSE(std::isfinite(values[real + 2]) && values[real + 2] > 0 && values[real + 2] < 1e300)
                        << where << ": " << values[real + 2];
                    continue;
                }
                // The formulas' arithmetic differs from the program's near resonance: 1e-9 of the value.
                const long double tolerance = 1e-9L * size + 1e-300L;
                // The 1e-300 floor lets an expected exact zero, such as mobility at 0 Hz, pass
                // only with a value within 1e-300 of it.
                EXPECT_LE(std::fabs(values[real] - expected.real()), tolerance) << where << " real";
                EXPECT_LE(std::fabs(values[real + 1] - expected.imag()), tolerance) << where << " imag";
                EXPECT_LE(std::fabs(values[real + 2] - size), tolerance) << where << " magnitude";
                if (size > 0) {
                    // The program's phase is the negative of std::arg, in degrees.
                    const long double phase = -std::arg(expected) * 180.0L / 3.14159265358979323846264338327950288L;
                    // Compared modulo 360: remainder maps a difference of 359.9999 to -0.0001, so
                    // +180 and -180 agree.
                    EXPECT_NEAR(std::remainder(values[real + 3] - static_cast<double>(phase), 360.0), 0.0, 1e-7) << where;
                }
            }
        }
        // |T| = 1 at r = √2 for every viscous damping.
        if (!row.textbook.structural) {
            EXPECT_NEAR(found.rows[5][found.column("transmissibility_magnitude")], 1.0, 1e-9) << row.damping;
        }

        // The relations between them: T − relative motion = 1, and the relative displacement per
        // base acceleration is −relative motion / ω² above 0 Hz.
        for (std::size_t i = 0; i < frequencies.size(); ++i) {
            const std::vector<double>& values = found.rows[i];
            const std::complex<double> t(values[found.column("transmissibility_real")],
                                         values[found.column("transmissibility_imag")]);
            const std::complex<double> motion(values[found.column("relative_motion_real")],
                                              values[found.column("relative_motion_imag")]);
            const std::complex<double> displacement(
                values[found.column("relative_displacement_per_base_acceleration_real")],
                values[found.column("relative_displacement_per_base_acceleration_imag")]);
            // Rows where either function is infinite, as at undamped resonance, are skipped,
            // because the difference there would be NaN or infinite.
            if (!std::isfinite(std::abs(t)) || !std::isfinite(std::abs(motion))) continue;
            // The tolerance is 1e-12 relative to |T|, but never below 1e-12 absolute, since T −
            // motion is 1 even where T is small.
            EXPECT_LE(std::abs(t - motion - 1.0), 1e-12 * std::max(1.0, std::abs(t))) << row.damping << " at " << i;
            // At 0 Hz ω² is 0, and the relation cannot be checked.
            if (frequencies[i] > 0.0) {
                const double omega = 2.0 * 3.141592653589793 * frequencies[i];
                // Scaled by |displacement| alone: for each f > 0 the two sides may differ only by
                // rounding.
                EXPECT_LE(std::abs(displacement + motion / (omega * omega)), 1e-12 * std::abs(displacement))
                    << row.damping << " at " << i;
            }
        }

        // The result files of the new functions hold the renderer's texts of the same values.
        for (transfer_function function : {transfer_function::transmissibility, transfer_function::relative_motion,
                                           transfer_function::relative_displacement_per_base_acceleration}) {
            const std::string name(entry_of(function).name);
            // Each of the three base-motion functions has a complex file and a magnitude-phase
            // file, with one line per frequency.
            const std::vector<std::string> complex_lines = lines_of(file_contents(path("out/" + name + "_complex.out")));
            const std::vector<std::string> polar_lines =
                lines_of(file_contents(path("out/" + name + "_magnitude_phase.out")));
            ASSERT_EQ(complex_lines.size(), frequencies.size()) << name;
            ASSERT_EQ(polar_lines.size(), frequencies.size()) << name;
            for (std::size_t i = 0; i < frequencies.size(); ++i) {
                const std::vector<double>& values = found.rows[i];
                const std::size_t real = found.column(name + "_real");
                // The lead is composed from the table's frequency, values[0].
                const result_line_lead lead = make_result_line_lead(values[0]);
                // The table writes every NaN as nan: the files' text of one is any NaN's.
                auto expect_line = [&](const std::string& line, double second, double third) {
                    if (std::isnan(second) || std::isnan(third)) {
                        double read[3];
                        // The last two characters, CR LF, are cut before parsing; read[1] and
                        // read[2] are the two values after the first.
                        ASSERT_TRUE(parse_result_line(std::string_view(line).substr(0, line.size() - 2), read)) << line;
                        EXPECT_EQ(std::isnan(read[1]), std::isnan(second)) << line;
                        EXPECT_EQ(std::isnan(read[2]), std::isnan(third)) << line;
                        return;
                    }
                    char text[longest_result_line];
                    // Otherwise the file's line must match, byte for byte, the renderer's
                    // composition of the same two values followed by CR LF.
                    EXPECT_EQ(line, std::string(text, compose_result_line(lead, second, third, text)) + "\r\n");
                };
                // The complex file holds the real and imaginary parts; the magnitude-phase file
                // holds the magnitude and phase, the table's next two columns.
                expect_line(complex_lines[i], values[real], values[real + 1]);
                expect_line(polar_lines[i], values[real + 2], values[real + 3]);
            }
        }
    }
}

TEST_F(base_excitation, the_functions_come_in_the_catalogue_s_order_whatever_the_list_s)
{
    const std::string system = "--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 0.5 --quiet ";
    // A run without --functions and one listing the seven force functions in reverse order must
    // write byte-identical files for each force output slot.
    ASSERT_EQ(run_command_line(system + "--folder seven").exit_status, 0);
    ASSERT_EQ(run_command_line(system + "--folder listed --csv listed/t.csv --functions "
                                        "apparent_mass,accelerance,mechanical_impedance,mobility,dynamic_stiffness,"
                                        "compliance,nd_compliance")
                  .exit_status,
              0);
    for (output_slot slot : force_output_slots) {
        const std::string name = result_file_name(slot.number);
        EXPECT_TRUE(file_contents(path("seven/" + name)) == file_contents(path("listed/" + name))) << name;
    }
    ASSERT_EQ(run_command_line(system + "--folder two --csv two/t.csv --functions relative_motion,compliance").exit_status,
              0);
    std::vector<std::string> names;
    // directory_iterator's order is unspecified, hence the sort before comparing.
    for (const auto& entry : fs::directory_iterator(path("two"))) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // Only the two functions' files, the description and the table appear: no file of an unlisted
    // function.
    EXPECT_EQ(names, (std::vector<std::string>{"compliance_complex.out", "compliance_magnitude_phase.out",
                                               "relative_motion_complex.out", "relative_motion_magnitude_phase.out",
                                               "sdof_frf_run.json", "t.csv"}));
    // compliance's columns come first, though the list named relative_motion first.
    EXPECT_TRUE(lines_of(file_contents(path("two/t.csv")))[0].starts_with(
        "frequency_hz,compliance_real,compliance_imag,compliance_magnitude,compliance_phase_deg,relative_motion_real,"));
    const nlohmann::json description = nlohmann::json::parse(file_contents(path("two/sdof_frf_run.json")));
    // The description lists the result files in the same catalogue order, without itself or the
    // table.
    EXPECT_EQ(description["files"], nlohmann::json({"compliance_complex.out", "compliance_magnitude_phase.out",
                                                    "relative_motion_complex.out", "relative_motion_magnitude_phase.out"}));
}

TEST_F(base_excitation, a_loss_factor_is_described_and_summarised_as_one)
{
    program_run run = run_command_line("--units metric --mass 1 --stiffness 1000 --loss-factor 0.1 --step 1 --folder out");
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    // The summary shows the loss factor as eta and has no Q line.
    EXPECT_NE(run.standard_output.find("\n    eta=     0.1\n"), std::string::npos) << run.standard_output;
    EXPECT_EQ(run.standard_output.find("Q="), std::string::npos);
    // The description records under damping_given which kind of damping was given.
    const nlohmann::json description = nlohmann::json::parse(file_contents(path("out/sdof_frf_run.json")));
    EXPECT_EQ(description["damping_given"], "loss_factor");
    EXPECT_EQ(description["loss_factor"].get<double>(), 0.1);
    // The quantities of viscous damping are null when a loss factor was given, and a viscous run
    // leaves loss_factor null in turn.
    EXPECT_TRUE(description["damping_ratio"].is_null());
    EXPECT_TRUE(description["q"].is_null());
    EXPECT_TRUE(description["damping_coefficient"].is_null());
    run = run_command_line("--units metric --mass 1 --stiffness 1000 --damping-ratio 0.1 --step 1 --folder viscous --quiet");
    EXPECT_TRUE(nlohmann::json::parse(file_contents(path("viscous/sdof_frf_run.json")))["loss_factor"].is_null());
}

TEST_F(base_excitation, combinations_it_does_not_take_are_refused)
{
    const std::string system = "--units metric --mass 1 --stiffness 1000 --step 1 --folder out ";
    // Three refusals of damping and three of --functions: an unknown name, a name given twice, and
    // an empty name after a trailing comma.
    const struct {
        std::string options, message;
    } rows[] = {
        {"--loss-factor 0.1 --q 10", "give one of --damping-ratio, --q and --loss-factor, not more than one"},
        {"--loss-factor 0.1 --damping-ratio 0.05", "give one of --damping-ratio, --q and --loss-factor, not more than one"},
        {"--loss-factor -0.1", "--loss-factor takes a number of 0 or more, not \"-0.1\""},
        {"--damping-ratio 0.05 --functions compliance,speed", "--functions takes the names of functions, not \"speed\""},
        {"--damping-ratio 0.05 --functions compliance,compliance", "--functions names \"compliance\" twice"},
        {"--damping-ratio 0.05 --functions compliance,", "--functions takes the names of functions, not \"\""},
    };
    for (const auto& row : rows) {
        program_run run = run_command_line(system + row.options);
        // Every refusal exits with 2 and writes exactly one message line followed by the hint to
        // try --help.
        EXPECT_EQ(run.exit_status, 2) << row.options;
        EXPECT_EQ(run.standard_error, "sdof_frf_run: " + row.message + "\nTry 'sdof_frf_run --help'.\n") << row.options;
        // Refused before anything is written: the output folder is never made.
        EXPECT_FALSE(fs::exists(path("out")));
    }
}

}  // namespace
