// sdof_frf_run with a stated excitation, a frequency unit of the user's and a study of many
// designs: the built command, its table and universal file read back, the values against the
// textbook's formulas by the tests' own arithmetic, and the study's rows against single runs.
#include <charconv>
#include <cmath>
#include <complex>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/end_to_end/program_folder.h"

namespace {

using namespace sdof_frf_test;
namespace fs = std::filesystem;

// Runs sdof_frf_run with an excitation and checks what it writes. The CSV amplitudes are
// recomputed here in long double from the equation of motion, and the JSON description written
// beside the table and the universal-file records are read back as text. The excitation options it
// refuses must give status 2. A study must run one design per line of a table. fields_of and
// number_of split the table's lines on commas and parse each field, and the study test ties every
// summary row to that design's own description, number for number.
class run_excitation : public in_folder {
protected:
    program_run run_command_line(const std::string& options) { return run_program(sdof_frf_run_program, options); }
};

// Trailing CR and LF are dropped first, so CRLF and LF lines split alike. Every comma splits, with
// no quoting, and empty fields are kept: "a,,b" gives three fields with an empty middle one. The
// last field is the rest of the line, because substr with npos as its end runs to the end of the
// string.
std::vector<std::string> fields_of(std::string line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma - start));
        if (comma == std::string::npos) return fields;
        start = comma + 1;
    }
}

// from_chars leaves value untouched when it parses nothing, so an empty or non-numeric field comes
// back as NaN. Its result is not checked, so any text after a leading number is ignored.
double number_of(const std::string& text)
{
    if (text == "inf") return INFINITY;
    double value = NAN;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

TEST_F(run_excitation, an_unbalance_in_rpm_gives_exact_speeds_and_the_textbook_responses)
{
    // 50 kg on 100 kN/m, ζ 0.08, an unbalance of 0.5 kg·mm, every 10 rpm to 3000 rpm.
    const program_run run = run_command_line(
        "--units metric --mass 50 --stiffness 1e5 --damping-ratio 0.08 --functions transmissibility "
        "--frequency-unit rpm --step 10 --to 3000 --isolation-at 1480 --unbalance 0.0005 --csv t.csv --only-csv "
        "--uff t.uff --uff-form binary --quiet");
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    const std::vector<std::string> lines = lines_of(file_contents(path("t.csv")));
    // The 302 lines are the header and the speeds 0, 10, …, 3000 rpm, 301 in all.
    ASSERT_EQ(lines.size(), 302u);
    EXPECT_EQ(lines[0],
              "frequency_hz,speed_rpm,transmissibility_real,transmissibility_imag,transmissibility_magnitude,"
              "transmissibility_phase_deg,displacement_amplitude,displacement_phase_deg,velocity_amplitude,"
              "velocity_phase_deg,acceleration_amplitude,acceleration_phase_deg,transmitted_force_amplitude,"
              "transmitted_force_phase_deg\n");
    // c = 2ζ√(km) = 2·0.08·√(5·10⁶) ≈ 357.8 N·s/m, and u is 0.5 kg·mm written in kg·m.
    const long double m = 50.0L, k = 1e5L, c = 2.0L * 0.08L * std::sqrt(k * m), u = 0.0005L;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> row = fields_of(lines[i]);
        ASSERT_EQ(row.size(), 14u) << lines[i];
        const double rpm = 10.0 * static_cast<double>(i - 1);
        // Speeds and their Hz are compared exactly. Row i holds 10·(i − 1) rpm; row 149, for
        // example, is 1480 rpm, and its Hz must be 1480/60 to the last bit.
        EXPECT_EQ(number_of(row[1]), rpm) << lines[i];
        EXPECT_EQ(number_of(row[0]), rpm / 60.0) << lines[i];
        // m·ẍ + c·ẋ + k·x = U·ω²: x = Uω²/(k − mω² + icω); the floor takes (k + icω)·x.
        const long double omega = 2.0L * 3.14159265358979323846264338327950288L * number_of(row[0]);
        const std::complex<long double> x = u * omega * omega / std::complex<long double>(k - m * omega * omega, c * omega);
        const std::complex<long double> force = std::complex<long double>(k, c * omega) * x;
        // The displacement, velocity and acceleration amplitudes are |x|, ω|x| and ω²|x|. With the
        // transmitted force they fill columns 6, 8, 10 and 12, each followed by its phase.
        const long double expected[] = {std::abs(x), omega * std::abs(x), omega * omega * std::abs(x), std::abs(force)};
        for (int response = 0; response < 4; ++response) {
            const double amplitude = number_of(row[6 + 2 * response]);
            // At 0 rpm all four are exactly zero, where the ratio would be 0/0, so an exact zero
            // is required instead.
            if (expected[response] == 0.0L) EXPECT_EQ(amplitude, 0.0) << lines[i];
            else EXPECT_NEAR(amplitude / expected[response], 1.0, 1e-12) << response << ": " << lines[i];
        }
        // The table's displacement phase is −arg x in degrees, so a response that lags the
        // unbalance shows a positive angle.
        EXPECT_NEAR(number_of(row[7]), -std::arg(x) * 180.0L / 3.14159265358979323846L, 1e-9) << lines[i];
    }
    // The description: the excitation, the frequency unit, and the largest responses in Hz.
    const nlohmann::json description = nlohmann::json::parse(file_contents(path("t.csv.json")));
    EXPECT_EQ(description["excitation"]["kind"], "unbalance");
    EXPECT_EQ(description["excitation"]["unit"], "kg·m");
    EXPECT_EQ(description["grid"]["frequency_unit"], "rpm");
    EXPECT_EQ(description["grid"]["to_hz"], 50.0);
    const auto& points = description["characteristic_points"];
    // The isolation speed of 1480 rpm is 24.6667 Hz, and it lies inside this grid.
    EXPECT_NEAR(points["transmissibility"]["isolation"][0]["frequency_hz"].get<double>(), 1480.0 / 60.0, 1e-15);
    EXPECT_EQ(points["transmissibility"]["isolation"][0]["outside_grid"], false);
    // A speed beyond the grid is computed from the model all the same, and said to be outside.
    const program_run short_grid = run_command_line(
        "--units metric --mass 50 --stiffness 1e5 --damping-ratio 0.08 --functions transmissibility "
        "--frequency-unit rpm --step 10 --to 1200 --isolation-at 1480 --folder short");
    ASSERT_EQ(short_grid.exit_status, 0) << short_grid.standard_error;
    EXPECT_NE(short_grid.standard_output.find("isolation at 1480 rpm (24.66667 Hz): |T| 0.1037215, 89.62785 %, 19.68263 dB "
                                              "(outside the grid, from the model)"),
              std::string::npos)
        << short_grid.standard_output;
    // The transmitted force peaks where |T|·ω² does: ω² (1 + (2ζr)²)/((1 − r²)² + (2ζr)²) is
    // stationary at the root of its cubic; at 7.1648 Hz as the closed form gives it.
    EXPECT_NEAR(points["transmitted_force"]["largest_hz"].get<double>(), 7.164803, 1e-6);
    // The universal file: the transmissibility's record, then a spectrum record of each response.
    const std::string uff = file_contents(path("t.uff"));
    for (const char* title : {"\nDisplacement\n", "\nVelocity\n", "\nAcceleration\n", "\nTransmitted force\n"})
        EXPECT_NE(uff.find(title), std::string::npos) << title;
    for (const char* record_6 : {"   12        11", "   12        12", "   12        13", "   12        14"})
        EXPECT_NE(uff.find(record_6), std::string::npos) << record_6;
    // In metric units the transmitted force's record carries N.
    EXPECT_NE(uff.find("         9    0    1    0 Transmitted force    N"), std::string::npos);
}

TEST_F(run_excitation, a_base_acceleration_in_g_and_english_units_stay_consistent_in_the_universal_file)
{
    // The base acceleration is 0.5 g. In english units the displacement is in inches and the force
    // in lbf, while the acceleration records keep g as asked.
    const program_run run = run_command_line(
        "--units english --mass 100 --natural-frequency 8 --damping-ratio 0.05 --functions transmissibility "
        "--step 0.5 --to 40 --base-acceleration 0.5 --acceleration-unit g --uff b.uff --only-uff --quiet");
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    const std::string uff = file_contents(path("b.uff"));
    EXPECT_NE(uff.find("        12    1    0    0 Absolute accel.      g"), std::string::npos);
    EXPECT_NE(uff.find("         8    1    0    0 Absolute displ.      in"), std::string::npos);
    EXPECT_NE(uff.find("         9    0    1    0 Transmitted force    lbf"), std::string::npos);
    // At 0 Hz the base carries the mass along: the absolute acceleration is the base's, 0.5 g
    // (even spacing: the first point's real part opens the record's values).
    const std::size_t record = uff.find("Absolute accel.");
    // The search walks the record: the first NONE after the title and the end of that line, then
    // the next "NONE                 NONE" line and the newline that ends it, after which the
    // values begin.
    const std::size_t values = uff.find('\n', uff.find("NONE                 NONE", uff.find('\n', uff.find("NONE", record))));
    ASSERT_NE(values, std::string::npos);
    // Each value is 20 characters wide, so these 20 are the first point's real part: 0.5, in g.
    EXPECT_EQ(uff.substr(values + 1, 20), "  5.000000000000E-01");
}

TEST_F(run_excitation, one_excitation_a_run_with_an_amplitude_above_zero)
{
    const std::string system = "--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1 --csv t.csv ";
    // Each extra is refused: two excitations; amplitudes of 0, −1, 1e400 or nan; an acceleration
    // unit with no base acceleration, or in/s2 in a metric run; an unknown frequency unit; and the
    // study's --jobs and --table on a single run.
    for (const std::string extra : {"--force-amplitude 1 --unbalance 1", "--base-acceleration 1 --base-displacement 1",
                                    "--force-amplitude 0", "--unbalance -1", "--base-displacement 1e400",
                                    "--force-amplitude nan", "--acceleration-unit g",
                                    "--base-acceleration 1 --acceleration-unit in/s2", "--frequency-unit mph",
                                    "--force-amplitude 1 --jobs 2", "--force-amplitude 1 --table t"}) {
        const program_run run = run_command_line(system + extra);
        EXPECT_EQ(run.exit_status, 2) << extra << ": " << run.standard_error;
        // The table is named on every command line and must not exist afterwards, because a
        // refusal makes nothing.
        EXPECT_FALSE(fs::exists(path("t.csv"))) << extra;
    }
}

TEST_F(run_excitation, a_study_runs_every_good_line_and_names_every_bad_one)
{
    std::string table = "# candidate mounts\nfolder,stiffness,damping_ratio\n";
    std::vector<std::string> expected_status;
    for (int i = 0; i < 30; ++i) {
        const std::string name = "m" + std::to_string(i);
        if (i == 7) table += name + ",-5,0.1\n";               // a stiffness the run refuses
        else if (i == 12) table += name + ",,0.1\n";           // a missing value
        else if (i == 20) table += "m3,5e4,0.1\n";             // an earlier line's folder
        else if (i == 25) table += name + ",5e4\n";            // a field short
        else table += name + "," + std::to_string(20000 + 1000 * i) + ",0.0" + std::to_string(1 + i % 9) + "\n";
    }
    write_file("mounts.csv", table);
    const program_run run = run_command_line(
        "--study mounts.csv --units metric --mass 50 --functions compliance,transmissibility --step 0.25 --to 60 "
        "--isolation-at 24.67 --force-amplitude 10 --folder designs --table summary.csv --jobs 2");
    // Status 1 means some lines failed, yet the others still ran.
    EXPECT_EQ(run.exit_status, 1) << run.standard_error;
    for (int line : {10, 15, 23, 28})
        EXPECT_NE(run.standard_error.find("mounts.csv line " + std::to_string(line)), std::string::npos) << line;
    const std::vector<std::string> rows = lines_of(file_contents(path("summary.csv")));
    // The 31 rows are the header and one row per design line, bad lines included.
    ASSERT_EQ(rows.size(), 31u);
    const std::vector<std::string> header = fields_of(rows[0]);
    // Returns the named column's index, or header.size() when no column has that name; the
    // ASSERT_LTs below catch the second case.
    const auto column = [&](const std::string& name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    ASSERT_LT(column("transmissibility_isolation_db_at_24.67hz"), header.size());
    ASSERT_LT(column("compliance_half_power_q"), header.size());
    ASSERT_LT(column("transmitted_force_largest"), header.size());
    for (int i = 0; i < 30; ++i) {
        const std::vector<std::string> row = fields_of(rows[static_cast<std::size_t>(i) + 1]);
        EXPECT_EQ(row[column("line")], std::to_string(i + 3));
        const bool bad = i == 7 || i == 12 || i == 20 || i == 25;
        EXPECT_EQ(row[column("status")] == "ok", !bad) << rows[static_cast<std::size_t>(i) + 1];
        // A bad row keeps its line number, is not marked ok, and has empty result fields.
        if (bad) {
            EXPECT_EQ(row[column("compliance_peak_hz")], "");
            // Design 20 reuses design 3's folder, which exists from that earlier run, so only the
            // other bad designs' folders must be absent.
            if (i != 20) {
                EXPECT_FALSE(fs::exists(path("designs/m" + std::to_string(i))));
            }
            continue;
        }
        // A row holds what the single run's description holds.
        const nlohmann::json description =
            nlohmann::json::parse(file_contents(path("designs/m" + std::to_string(i) + "/sdof_frf_run.json")));
        const auto& points = description["characteristic_points"];
        // Equality is exact: each summary field must carry the same double as the description, not
        // a rounded copy.
        EXPECT_EQ(number_of(row[column("compliance_peak_hz")]), points["compliance"]["peak_hz"].get<double>());
        EXPECT_EQ(number_of(row[column("compliance_half_power_q")]), points["compliance"]["half_power_q"].get<double>());
        EXPECT_EQ(number_of(row[column("transmissibility_isolation_db_at_24.67hz")]),
                  points["transmissibility"]["isolation"][0]["isolation_db"].get<double>());
        EXPECT_EQ(number_of(row[column("transmitted_force_largest")]), points["transmitted_force"]["largest"].get<double>());
        EXPECT_EQ(number_of(row[column("derived_natural_frequency_hz")]), description["natural_frequency_hz"].get<double>());
    }
    // A column that no run takes is the command line's fault: nothing is run or written.
    write_file("odd.csv", "folder,stiffnes\na,1000\n");
    const program_run odd = run_command_line("--study odd.csv --units metric --mass 1 --step 1 --damping-ratio 0.1 --table odd_summary.csv");
    EXPECT_EQ(odd.exit_status, 2);
    EXPECT_NE(odd.standard_error.find("\"stiffnes\""), std::string::npos) << odd.standard_error;
    EXPECT_FALSE(fs::exists(path("odd_summary.csv")));
    EXPECT_FALSE(fs::exists(path("a")));
}

}  // namespace
