// sdof_frf_fit mode by mode and record by record: a universal file of many noisy records with
// three modes each (written here by the format's own writer), fitted into a table of modes and
// a summary across records, a bad record its own failed row, faults of the file or the command
// line leaving nothing behind.
#include <cmath>
#include <complex>
#include <filesystem>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <matio.h>
#include <nlohmann/json.hpp>

#include "formats/uff58.h"
#include "tests/end_to_end/program_folder.h"
#include "tests/support/svg_text_boxes.h"

namespace {

using namespace sdof_frf_test;
using sdof_frf::transfer_function;
namespace fs = std::filesystem;

struct true_mode {
    double fn, zeta;
    std::complex<double> modal_constant;
};

const std::vector<true_mode> three_modes = {{10.0, 0.02, {1.0, 0.0}}, {25.0, 0.05, {-4.0, 1.0}}, {60.0, 0.01, {12.0, -3.0}}};

// The receptance of a sum of modes, each record's modes moved by a part in a thousand as a
// roving test's points would see them, and complex noise 40 dB below the lowest peak.
std::vector<std::complex<double>> record_values(const std::vector<double>& frequency, double shift, unsigned seed, bool noise_only)
{
    std::vector<std::complex<double>> values;
    for (double f : frequency) {
        const double omega = 2.0 * M_PI * f;
        std::complex<double> h = 0.0;
        for (const true_mode& mode : three_modes) {
            const double omega_n = 2.0 * M_PI * mode.fn * shift;
            h += mode.modal_constant / std::complex<double>(omega_n * omega_n - omega * omega, 2.0 * mode.zeta * omega_n * omega);
        }
        values.push_back(noise_only ? 0.0 : h);
    }
    const double sigma = 1.0 / std::pow(2.0 * M_PI * 10.0, 2) / (2.0 * 0.02) * 1e-2 / std::sqrt(2.0) * 0.2;
    std::mt19937_64 random(seed);
    std::normal_distribution<double> noise(0.0, sigma);
    for (std::complex<double>& value : values) value += std::complex<double>(noise(random), noise(random));
    return values;
}

class fit_modes : public in_folder {
protected:
    program_run fit(const std::string& options) { return run_program(sdof_frf_fit_program, options); }

    // A universal file of `count` compliance records (record `failing`, when given, of noise
    // alone) with a spectrum record after the first, in `system` units.
    void write_records(const std::string& name, int count, int failing, sdof_frf::units second_system = sdof_frf::units::metric)
    {
        std::vector<double> frequency;
        for (double f = 2.0; f <= 100.0 + 1e-9; f += 0.05) frequency.push_back(f);
        const int descriptor = ::open(path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(descriptor, 0);
        sdof_frf::text_stream file;
        sdof_frf::attach_stream(file, descriptor, name.c_str(), false, {2, "test", "\n"}, sdof_frf::line_end_style::lf);
        int id = 0;
        for (int record = 1; record <= count; ++record) {
            const auto values = record_values(frequency, 1.0 + 0.001 * (record % 3), static_cast<unsigned>(record), record == failing);
            const sdof_frf::uff58_record header{transfer_function::compliance, ++id, "point " + std::to_string(record),
                                                record == 2 ? second_system : sdof_frf::units::metric, frequency.size(),
                                                false, 0.0, 0.0, std::nullopt};
            sdof_frf::uff58_writer writer{};
            sdof_frf::begin_uff58_record(file, writer, sdof_frf::uff58_form::binary, header);
            for (std::size_t i = 0; i < frequency.size(); ++i)
                sdof_frf::put_uff58_point(file, writer, frequency[i], values[i].real(), values[i].imag());
            sdof_frf::end_uff58_record(file, writer);
            if (record == 1) {
                // A spectrum, no frequency response: passed over and counted.
                const sdof_frf::uff58_record spectrum{transfer_function::compliance, ++id, "force spectrum",
                                                      sdof_frf::units::metric, 2, false, 0.0, 0.0,
                                                      sdof_frf::uff58_spectrum{"Force", "Force", sdof_frf::physical_quantity::force, "N"}};
                sdof_frf::begin_uff58_record(file, writer, sdof_frf::uff58_form::ascii, spectrum);
                sdof_frf::put_uff58_point(file, writer, 1.0, 1.0, 0.0);
                sdof_frf::put_uff58_point(file, writer, 2.0, 1.0, 0.0);
                sdof_frf::end_uff58_record(file, writer);
            }
        }
        ASSERT_TRUE(sdof_frf::stream_close(file));
    }
};

TEST_F(fit_modes, every_record_mode_by_mode_into_one_table_with_modes_matched_across_records)
{
    write_records("test.uff", 12, 7);
    const program_run run = fit("--all-records --modes auto --table modes.csv --json modes.json --model-uff models.uff test.uff");
    // Record 7 (the file's 8th: the spectrum stands second) holds noise alone: its failed row
    // makes the status 1, and the others are all there.
    EXPECT_EQ(run.exit_status, 1) << run.standard_error;
    EXPECT_NE(run.standard_error.find("note: passed over 1 record of test.uff that holds no frequency response function"),
              std::string::npos)
        << run.standard_error;
    const std::vector<std::string> rows = lines_of(file_contents(path("modes.csv")));
    ASSERT_EQ(rows.size(), 1u + 11u * 3u + 1u);
    EXPECT_EQ(rows[0], "record,record_name,mode,natural_frequency_hz,natural_frequency_hz_se,damping_ratio,damping_ratio_se,"
                       "modal_constant_real,modal_constant_imag,stiffness,stiffness_se,band_from_hz,band_to_hz,"
                       "normalized_rms_residual,points,status,warnings\n");
    int failed = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        std::vector<std::string> fields;
        std::string line = rows[i].substr(0, rows[i].size() - 1);
        for (std::size_t start = 0;;) {
            const std::size_t comma = line.find(',', start);
            fields.push_back(line.substr(start, comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        if (fields[15].starts_with("failed: ")) {
            ++failed;
            EXPECT_EQ(fields[0], "8") << rows[i];
            EXPECT_EQ(fields[15], "failed: no peak stands clear of the noise") << rows[i];
            continue;
        }
        ASSERT_EQ(fields[15], "ok") << rows[i];
        // Mode 2 is the 25 Hz mode in every row, and each fn within 4 errors of its record's truth.
        const int mode = std::stoi(fields[2]);
        const int record_number = std::stoi(fields[0]);
        const int truth_record = record_number == 1 ? 1 : record_number - 1;  // the spectrum stands second
        const double truth = three_modes[static_cast<std::size_t>(mode - 1)].fn * (1.0 + 0.001 * (truth_record % 3));
        EXPECT_NEAR(std::stod(fields[3]), truth, 4.0 * std::stod(fields[4])) << rows[i];
    }
    EXPECT_EQ(failed, 1);
    const nlohmann::json json = nlohmann::json::parse(file_contents(path("modes.json")));
    EXPECT_EQ(json["skipped"], 1);
    ASSERT_EQ(json["records"].size(), 12u);
    EXPECT_EQ(json["records"][6]["status"], "failed: no peak stands clear of the noise");
    EXPECT_EQ(json["records"][0]["modes"].size(), 3u);
    EXPECT_EQ(json["records"][0]["modes"][1]["function"], "compliance");
    ASSERT_EQ(json["summary"].size(), 3u);
    for (std::size_t mode = 0; mode < 3; ++mode) {
        EXPECT_EQ(json["summary"][mode]["mode"], mode + 1);
        EXPECT_EQ(json["summary"][mode]["records"], 11);
        EXPECT_NEAR(json["summary"][mode]["natural_frequency_hz"].get<double>(), three_modes[mode].fn * 1.001, 0.01 * three_modes[mode].fn);
    }
    // The summary on standard output: each mode, its records, and how they agree.
    EXPECT_NE(run.standard_output.find("mode 2: 11 records, fn 25.0"), std::string::npos) << run.standard_output;
    // The models as a universal file: a record for each record fitted, which reads back, and
    // whose modes are the fitted ones.
    const program_run models = fit("--all-records --modes auto --json - models.uff");
    ASSERT_EQ(models.exit_status, 0) << models.standard_error;
    const nlohmann::json again = nlohmann::json::parse(models.standard_output);
    ASSERT_EQ(again["records"].size(), 11u);
    EXPECT_EQ(again["records"][0]["record_name"], "Compliance");
    ASSERT_EQ(again["summary"].size(), 3u);
    for (std::size_t mode = 0; mode < 3; ++mode)
        EXPECT_NEAR(again["summary"][mode]["natural_frequency_hz"].get<double>(),
                    json["summary"][mode]["natural_frequency_hz"].get<double>(), 1e-3 * three_modes[mode].fn);
}

TEST_F(fit_modes, every_pair_of_a_table_s_columns_is_a_record_named_by_its_columns)
{
    ASSERT_EQ(run_program(sdof_frf_run_program, "--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 0.05 "
                                                "--to 30 --functions compliance,mobility,transmissibility --csv pairs.csv "
                                                "--only-csv --quiet")
                  .exit_status,
              0);
    const program_run run = fit("--all-records --modes auto --table - pairs.csv");
    // The transmissibility is no response to a force on the mass: its row fails, the others fit.
    EXPECT_EQ(run.exit_status, 1) << run.standard_error;
    const std::vector<std::string> lines = lines_of(run.standard_output);
    ASSERT_GE(lines.size(), 5u) << run.standard_output;
    EXPECT_TRUE(lines[1].starts_with("1,compliance,1,5.03292121044")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("2,mobility,1,5.03292121044")) << lines[2];
    EXPECT_EQ(lines[3], "3,transmissibility,,,,,,,,,,,,,,\"failed: it holds transmissibility, a function of the base's motion\",\n");
    EXPECT_TRUE(lines[4].starts_with("mode 1: 2 records, fn 5.032921 Hz, zeta 0.05")) << lines[4];
}

// Two modes 9 % apart of opposite signs show one hump: the second is found in what one mode
// leaves, the two are fitted together, and in the summary they stay two modes, each matched
// across the records, however close.
// A table of receptance records, a pair of columns each (a_real, a_imag, b_real, …), every
// record's modes moved by 2 parts in a thousand from the last's; exact values, 10 to 70 Hz.
std::string modes_table(int records, const std::vector<true_mode>& modes)
{
    std::string table = "frequency_hz";
    for (int record = 0; record < records; ++record)
        table.append(",").append(1, static_cast<char>('a' + record)).append("_real,").append(1, static_cast<char>('a' + record)).append("_imag");
    table += "\n";
    char number[32];
    for (int i = 0; i <= 6000; ++i) {
        const double f = 10.0 + 0.01 * i, omega = 2.0 * M_PI * f;
        std::snprintf(number, sizeof number, "%.17g", f);
        table += number;
        for (int record = 0; record < records; ++record) {
            std::complex<double> value = 0.0;
            for (const true_mode& mode : modes) {
                const double omega_n = 2.0 * M_PI * mode.fn * (1.0 + 0.002 * record);
                value += mode.modal_constant / std::complex<double>(omega_n * omega_n - omega * omega, 2.0 * mode.zeta * omega_n * omega);
            }
            std::snprintf(number, sizeof number, ",%.17g", value.real());
            table += number;
            std::snprintf(number, sizeof number, ",%.17g", value.imag());
            table += number;
        }
        table += "\n";
    }
    return table;
}

TEST_F(fit_modes, two_close_modes_of_each_record_stay_two_modes_in_the_summary)
{
    const std::string table = modes_table(2, {{20.0, 0.05, {1.0, 0.0}}, {21.8, 0.05, {-1.0, 0.0}}});
    write_file("close.csv", table);
    const program_run run = fit("--all-records --modes auto --function compliance --units metric --table - close.csv");
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    const std::vector<std::string> lines = lines_of(run.standard_output);
    ASSERT_EQ(lines.size(), 7u) << run.standard_output;
    // record, record_name, mode, fn: each record's two modes numbered 1 and 2.
    const std::regex row("([12]),([ab]),([12]),([0-9.]+),.*,ok,\"another mode stands within 1.5 half-power bandwidths, at "
                         "[0-9.]+ Hz: the two are fitted together.*\n");
    const double truth[2][2] = {{20.0, 21.8}, {20.04, 21.8436}};
    for (int k = 1; k <= 4; ++k) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[static_cast<std::size_t>(k)], match, row)) << lines[static_cast<std::size_t>(k)];
        const int record = std::stoi(match[1]), mode = std::stoi(match[3]);
        EXPECT_EQ(record, (k + 1) / 2);
        EXPECT_EQ(mode, 2 - k % 2);
        EXPECT_NEAR(std::stod(match[4]), truth[record - 1][mode - 1], 1e-6) << lines[static_cast<std::size_t>(k)];
    }
    EXPECT_TRUE(lines[5].starts_with("mode 1: 2 records, fn 20.0")) << lines[5];
    EXPECT_TRUE(lines[6].starts_with("mode 2: 2 records, fn 21.8")) << lines[6];
}

// Five records of three modes over 10 to 70 Hz: four small panels a row, each with frequency
// ticks that leave room for their labels, and the legend and caption in their strip.
TEST_F(fit_modes, the_records_picture_is_readable)
{
    write_file("five.csv", modes_table(5, {{12.0, 0.02, {1.0, 0.0}}, {31.0, 0.015, {-2.0, 0.0}}, {58.0, 0.01, {3.0, 0.0}}}));
    const program_run run = fit("--all-records --modes auto --function compliance --units metric --plot five.svg --quiet five.csv");
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    const std::string picture = file_contents(path("five.svg"));
    for (const char* text : {"record 5: e", "measured", "sum of the modes"}) EXPECT_NE(picture.find(text), std::string::npos) << text;
    for (const std::string& fault : sdof_frf_test::text_faults(picture)) ADD_FAILURE() << fault;
}

TEST_F(fit_modes, one_record_s_modes_are_drawn_with_their_sum_and_each_fn_marked)
{
    write_records("one.uff", 1, 0);
    const program_run run = fit("--modes auto --units metric --plot modes.svg --model-csv modes.csv --quiet one.uff");
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    const std::string picture = file_contents(path("modes.svg"));
    for (const std::string& fault : sdof_frf_test::text_faults(picture)) ADD_FAILURE() << fault;
    for (const char* text : {"sum of the modes", "each mode", "measured", "magnitude (m/N)", "sdof_frf_fit: 3 modes, fn 10"})
        EXPECT_NE(picture.find(text), std::string::npos) << text;
    // The three natural frequencies dashed in each of the two frequency panels.
    std::size_t dashed = 0;
    for (std::size_t at = 0; (at = picture.find("stroke-dasharray", at)) != std::string::npos; ++at) ++dashed;
    EXPECT_GE(dashed, 6u);
    // The table of the modes: the measured values, their sum and each mode, the sum the modes'.
    const std::vector<std::string> rows = lines_of(file_contents(path("modes.csv")));
    ASSERT_GT(rows.size(), 100u);
    EXPECT_EQ(rows[0], "frequency_hz,measured_real,measured_imag,model_real,model_imag,mode_1_real,mode_1_imag,mode_2_real,"
                       "mode_2_imag,mode_3_real,mode_3_imag\n");
    std::vector<double> values;
    std::string row = rows[50];
    for (std::size_t start = 0; start < row.size();) {
        const std::size_t comma = row.find(',', start);
        values.push_back(std::stod(row.substr(start, comma - start)));
        start = comma == std::string::npos ? row.size() : comma + 1;
    }
    ASSERT_EQ(values.size(), 11u);
    EXPECT_NEAR(values[3], values[5] + values[7] + values[9], 1e-12 * std::fabs(values[3]) + 1e-18);
    EXPECT_NEAR(values[4], values[6] + values[8] + values[10], 1e-12 * std::fabs(values[4]) + 1e-18);
}

// A MATLAB file of a frequency vector and a complex matrix of `count` columns (or rows), one a
// point of the structure, as the format's own library writes it.
void write_matrix(const std::string& path, int count, bool by_rows, std::size_t frequency_length)
{
    std::vector<double> frequency;
    for (double f = 2.0; f <= 100.0 + 1e-9; f += 0.05) frequency.push_back(f);
    const std::size_t n = frequency.size();
    std::vector<double> real(n * static_cast<std::size_t>(count)), imag(real.size());
    for (int column = 0; column < count; ++column) {
        const auto values = record_values(frequency, 1.0 + 0.001 * column, static_cast<unsigned>(50 + column), false);
        for (std::size_t i = 0; i < n; ++i) {
            // Column-major: element (row, column) at row + column·rows.
            const std::size_t at = by_rows ? static_cast<std::size_t>(column) + i * static_cast<std::size_t>(count)
                                           : i + static_cast<std::size_t>(column) * n;
            real[at] = values[i].real();
            imag[at] = values[i].imag();
        }
    }
    frequency.resize(frequency_length);
    mat_t* mat = Mat_CreateVer(path.c_str(), nullptr, MAT_FT_MAT5);
    ASSERT_NE(mat, nullptr);
    std::size_t column_dims[2] = {frequency.size(), 1};
    std::size_t matrix_dims[2] = {by_rows ? static_cast<std::size_t>(count) : n, by_rows ? n : static_cast<std::size_t>(count)};
    mat_complex_split_t split{real.data(), imag.data()};
    matvar_t* f = Mat_VarCreate("freq", MAT_C_DOUBLE, MAT_T_DOUBLE, 2, column_dims, frequency.data(), 0);
    matvar_t* h = Mat_VarCreate("H", MAT_C_DOUBLE, MAT_T_DOUBLE, 2, matrix_dims, &split, MAT_F_COMPLEX);
    Mat_VarWrite(mat, f, MAT_COMPRESSION_NONE);
    Mat_VarWrite(mat, h, MAT_COMPRESSION_NONE);
    Mat_VarFree(f);
    Mat_VarFree(h);
    Mat_Close(mat);
}

TEST_F(fit_modes, many_records_are_drawn_a_small_panel_each_and_the_rest_named)
{
    write_records("many.uff", 14, 0);
    const program_run run = fit("--all-records --modes auto --units metric --plot many.svg --quiet many.uff");
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    const std::string picture = file_contents(path("many.svg"));
    // The first twelve records (the spectrum, the file's second record, is none of them).
    for (int record : {1, 3, 13}) EXPECT_NE(picture.find("record " + std::to_string(record) + ": Compliance"), std::string::npos) << record;
    for (int record : {14, 15}) EXPECT_EQ(picture.find("record " + std::to_string(record) + ": "), std::string::npos) << record;
    EXPECT_NE(picture.find("the other 2 records are not drawn: the table and the JSON hold them"), std::string::npos);
    EXPECT_NE(picture.find("magnitude (m/N)"), std::string::npos);
    for (const std::string& fault : sdof_frf_test::text_faults(picture)) ADD_FAILURE() << fault;
}

TEST_F(fit_modes, every_column_of_a_matlab_matrix_is_a_record)
{
    for (const bool by_rows : {false, true}) {
        write_matrix(path("points.mat"), 4, by_rows, 1961);
        const program_run run = fit("--all-records --modes auto --function compliance --mat-variables freq,H --table - points.mat");
        ASSERT_EQ(run.exit_status, 0) << run.standard_error;
        const std::vector<std::string> lines = lines_of(run.standard_output);
        ASSERT_EQ(lines.size(), 1u + 4u * 3u + 3u) << run.standard_output;
        const std::string first = by_rows ? "1,\"H(1,:)\",1," : "1,\"H(:,1)\",1,";
        ASSERT_TRUE(lines[1].starts_with(first)) << lines[1];
        // The first point's first mode, made at 10 Hz: within 4 of its stated errors.
        const std::string rest = lines[1].substr(first.size());
        const double fn = std::stod(rest), se = std::stod(rest.substr(rest.find(',') + 1));
        EXPECT_NEAR(fn, 10.0, 4.0 * se) << lines[1];
        EXPECT_TRUE(lines[13].starts_with("mode 1: 4 records, fn 10.0")) << lines[13];
    }
    // A frequency vector as long as neither the columns nor the rows: nothing is fitted.
    write_matrix(path("short.mat"), 4, false, 100);
    const program_run short_one = fit("--all-records --modes auto --function compliance --mat-variables freq,H --table out.csv short.mat");
    EXPECT_EQ(short_one.exit_status, 2);
    EXPECT_NE(short_one.standard_error.find("as long as its columns or rows"), std::string::npos) << short_one.standard_error;
    EXPECT_FALSE(fs::exists(path("out.csv")));
}

TEST_F(fit_modes, faults_of_the_file_or_the_command_line_leave_nothing_behind)
{
    write_records("mixed.uff", 3, 0, sdof_frf::units::english);
    write_file("table.csv", "frequency_hz,real,imag\n1,1,0\n2,1,0\n3,1,0\n");
    struct refusal {
        std::string options;
        int status;
        std::string says;
    };
    for (const refusal& each : std::vector<refusal>{
             {"--all-records --table out.csv mixed.uff", 1, "labelled in english units, where earlier records are in metric"},
             {"--modes 0 --table out.csv mixed.uff", 2, "--modes takes auto or a whole number from 1 to 1000, not \"0\""},
             {"--all-records --function compliance --table out.csv table.csv", 2,
              "--all-records reads the records of a universal file or the NAME_real and NAME_imag pairs"},
             {"--all-records --modes auto --model-csv out.csv mixed.uff", 2, "--model-csv is of one record"},
             {"--all-records --record 2 --table out.csv mixed.uff", 2, "--record and --all-records do not go together"},
             {"--table out.csv mixed.uff", 2, "--table goes with --modes or --all-records"}}) {
        const program_run run = fit(each.options);
        EXPECT_EQ(run.exit_status, each.status) << each.options << ": " << run.standard_error;
        EXPECT_NE(run.standard_error.find(each.says), std::string::npos) << each.options << ": " << run.standard_error;
        EXPECT_FALSE(fs::exists(path("out.csv"))) << each.options;
        EXPECT_FALSE(fs::exists(path("out.svg"))) << each.options;
    }
}

}  // namespace
