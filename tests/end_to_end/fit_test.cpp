// sdof_frf_fit on the tables and files of real runs: the parameters they were made with come
// back, every refusal names the file and what is wrong, and the outputs are whole or absent.
#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <hdf5.h>
#include <matio.h>
#include <nlohmann/json.hpp>

#include "tests/end_to_end/program_folder.h"
#include "tests/support/svg_text_boxes.h"
#include "tests/support/textbook_responses.h"

namespace {

using namespace sdof_frf_test;
namespace fs = std::filesystem;

// The fixture's tests make their data with make_run, which runs sdof_frf_run, or write it
// themselves, and then run sdof_frf_fit on it through fit or fitted; every name given to path()
// lies in the test's own folder.
class fit_command : public in_folder {
protected:
    program_run fit(const std::string& options) { return run_program(sdof_frf_fit_program, options); }
    // --quiet is added to every run. An ASSERT in a void helper returns only from this helper, so
    // a failed run records the failure and the test itself goes on.
    void make_run(const std::string& options)
    {
        ASSERT_EQ(run_program(sdof_frf_run_program, options + " --quiet").exit_status, 0) << options;
    }
    // The fit as JSON, read by a strict reader.
    nlohmann::json fitted(const std::string& options)
    {
        // With "--json -" the JSON goes to standard output. Because parse rejects anything after
        // the document, any other text printed there makes the test throw instead of passing.
        program_run run = fit(options + " --json -");
        EXPECT_EQ(run.exit_status, 0) << options << ": " << run.standard_error;
        // A failed fit yields a null JSON, which callers test with is_null and skip. The failure
        // is then counted once by the EXPECT above, rather than again by lookups of missing keys.
        if (run.exit_status != 0) return {};
        return nlohmann::json::parse(run.standard_output);
    }
};

// Compares the ratio with 1, so expected must not be zero. For example, found 5.03292 against
// expected 5.03291 gives about 2e-6, which fails a tolerance of 1e-8 and passes one of 2e-5.
void expect_relative(double found, double expected, double tolerance, const std::string& what)
{
    EXPECT_LE(std::fabs(found / expected - 1.0), tolerance) << what << ": " << found << " for " << expected;
}

// One system for sdof_frf_run, with the natural frequency in Hz, the damping ratio and the
// stiffness the fit must give back.
struct system_row {
    std::string options;  // sdof_frf_run's, the system and its grid
    double natural_frequency, damping_ratio, stiffness;
};

TEST_F(fit_command, exact_tables_and_result_files_give_back_the_system_they_were_made_with)
{
    const double two_pi = 6.283185307179586;
    // From the options: m 1 and k 1000 give fn √1000/2π ≈ 5.0329 Hz. Q 25 gives ζ = 1/(2·25) =
    // 0.02. m 2 and k 5e5 give ωn = 500 rad/s, fn ≈ 79.58 Hz, which lies inside the band of 70 to
    // 90 Hz.
    const system_row rows[] = {
        {"--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 0.01", std::sqrt(1000.0) / two_pi, 0.05,
         1000.0},
        {"--units english --stiffness 1000 --natural-frequency 12 --q 25 --points-per-decade 400 --from 1 --to 100", 12.0,
         0.02, 1000.0},
        {"--units metric --mass 2 --stiffness 5e5 --damping-ratio 0.005 --step 0.002 --from 70 --to 90",
         std::sqrt(2.5e5) / two_pi, 0.005, 5e5},
        {"--units metric --stiffness 3e4 --natural-frequency 40 --damping-ratio 0.2 --step 0.5", 40.0, 0.2, 3e4},
    };
    for (const system_row& row : rows) {
        // Emptying the folder makes each row's result files and table come from its own run only.
        fs::remove_all(path("run"));
        // --folder writes the result files of every function into run, and --csv puts the table in
        // the same folder.
        make_run(row.options + " --folder run --csv run/table.csv");
        for (transfer_function function : all_transfer_functions) {
            // Only functions of a force on the mass are fitted; the refusal of the others is
            // tested below.
            if (!is_force_function(function)) continue;
            const std::string name(entry_of(function).name);
            const std::string what = row.options + ", " + name;
            const nlohmann::json table = fitted("--function " + name + " run/table.csv");
            // The failure of this fit was already recorded in fitted.
            if (table.is_null()) continue;
            EXPECT_EQ(table["function"], name);
            expect_relative(table["natural_frequency_hz"].get<double>(), row.natural_frequency, 1e-8, what + " fn");
            expect_relative(table["damping_ratio"].get<double>(), row.damping_ratio, 1e-8, what + " ζ");
            // For nd_compliance the test holds only fn and ζ to the system's values.
            if (function != transfer_function::nd_compliance) {
                expect_relative(table["stiffness"].get<double>(), row.stiffness, 1e-8, what + " k");
            }
            // The seven digits of the result files, in either form, over the band from a quarter to
            // four times the natural frequency, as a measurement would be fitted: the inverse
            // functions grow as 1/ω² towards 0 Hz, where seven digits leave absolute errors a
            // hundred thousand times those at resonance, and the plain complex difference weighs
            // them alike.
            char band[64];
            // The %.17g format keeps the band ends exact. The surrounding spaces let the text be
            // joined to the options and the file name. For the first row the band runs from about
            // 1.258 Hz to 20.13 Hz.
            std::snprintf(band, sizeof band, " --from %.17g --to %.17g ", row.natural_frequency / 4, row.natural_frequency * 4);
            // Each function has a result file in both forms, and both must fit to the same looser
            // tolerance.
            for (result_form form : {result_form::complex, result_form::magnitude_phase}) {
                const nlohmann::json file = fitted(band + std::string("run/") + result_file_name(function, form));
                if (file.is_null()) continue;
                // A tolerance of 2e-5 in place of the tables' 1e-8, because a result file prints
                // only seven digits.
                expect_relative(file["natural_frequency_hz"].get<double>(), row.natural_frequency, 2e-5, what + " .out fn");
                expect_relative(file["damping_ratio"].get<double>(), row.damping_ratio, 2e-5, what + " .out ζ");
                if (function != transfer_function::nd_compliance) {
                    expect_relative(file["stiffness"].get<double>(), row.stiffness, 2e-5, what + " .out k");
                }
            }
        }
    }
}

TEST_F(fit_command, the_json_has_exactly_its_keys_and_the_model_table_the_reported_model)
{
    make_run("--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 0.05 --folder run --csv run/t.csv");
    // A step of 0.05 Hz from 2 Hz to 9 Hz gives (9 − 2)/0.05 + 1 = 141 points. With --quiet,
    // nothing goes to standard output while the outputs go to files.
    program_run run = fit("--function mobility --from 2 --to 9 --json fit.json --model-csv model.csv --units metric "
                          "--quiet run/t.csv");
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_EQ(run.standard_output, "");
    const nlohmann::json json = nlohmann::json::parse(file_contents(path("fit.json")));
    std::set<std::string> keys;
    // Every top-level key is collected, so both an added key and a missing key fail the
    // comparison.
    for (const auto& [key, value] : json.items()) keys.insert(key);
    EXPECT_EQ(keys, (std::set<std::string>{"input", "record", "record_name", "function", "units", "form", "weights",
                                           "errors", "band_hz", "points", "points_left_out", "degrees_of_freedom",
                                           "natural_frequency_hz", "damping_ratio", "q", "stiffness", "mass",
                                           "damping_coefficient", "modal_constant", "standard_error", "residuals",
                                           "normalized_rms_residual", "conjugate_convention", "warnings"}));
    // The standard errors must cover the same derived quantities as the values above, with nothing
    // more or less.
    std::set<std::string> error_keys;
    for (const auto& [key, value] : json["standard_error"].items()) error_keys.insert(key);
    EXPECT_EQ(error_keys, (std::set<std::string>{"natural_frequency_hz", "damping_ratio", "q", "stiffness", "mass",
                                                 "damping_coefficient", "modal_constant"}));
    EXPECT_TRUE(json["record"].is_null());
    EXPECT_TRUE(json["record_name"].is_null());
    EXPECT_EQ(json["units"], "metric");
    EXPECT_EQ(json["form"], "real-imag");
    EXPECT_EQ(json["weights"], "uniform");
    EXPECT_EQ(json["errors"], "standard");
    // Each point gives a real and an imaginary equation, so 2·141 = 282 equations less the fit's 4
    // real parameters leaves 278.
    EXPECT_EQ(json["degrees_of_freedom"].get<int>(), 2 * 141 - 4);
    EXPECT_TRUE(json["warnings"].is_array());
    EXPECT_GT(json["standard_error"]["modal_constant"]["magnitude"].get<double>(), 0.0);
    EXPECT_EQ(json["input"], "run/t.csv");
    // The grid falls exactly on 2 Hz and 9 Hz, so the band is compared exactly.
    EXPECT_EQ(json["band_hz"][0].get<double>(), 2.0);
    EXPECT_EQ(json["band_hz"][1].get<double>(), 9.0);
    EXPECT_EQ(json["points"].get<int>(), 141);
    EXPECT_EQ(json["points_left_out"].get<int>(), 0);
    // Residual terms are fitted only with --residuals; without it the key is present and null.
    EXPECT_TRUE(json["residuals"].is_null());
    EXPECT_EQ(json["conjugate_convention"], false);
    EXPECT_GT(json["standard_error"]["stiffness"].get<double>(), 0.0);
    // The model table's model is the reported mode, carried into mobility: iω·A/(ωn² − ω² + 2iζωnω).
    const double omega_n = 2 * M_PI * json["natural_frequency_hz"].get<double>();
    const double zeta = json["damping_ratio"].get<double>();
    const std::complex<double> constant(json["modal_constant"]["real"].get<double>(),
                                        json["modal_constant"]["imag"].get<double>());
    const std::vector<std::string> lines = lines_of(file_contents(path("model.csv")));
    // The header plus one row for each of the 141 points in the band.
    ASSERT_EQ(lines.size(), 142u);
    EXPECT_EQ(lines[0], "frequency_hz,measured_real,measured_imag,model_real,model_imag\n");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::istringstream row(lines[i]);
        double values[5];
        char comma;
        // The char reads swallow the commas between the numbers.
        row >> values[0] >> comma >> values[1] >> comma >> values[2] >> comma >> values[3] >> comma >> values[4];
        const double omega = 2 * M_PI * values[0];
        const std::complex<double> model =
            std::complex<double>(0, omega) * constant / std::complex<double>(omega_n * omega_n - omega * omega, 2 * zeta * omega_n * omega);
        // The tolerance scales with |model|, so rows far from resonance, where the values are
        // small, are held to the same relative accuracy as the peak.
        EXPECT_NEAR(values[3], model.real(), 1e-12 * std::abs(model)) << lines[i];
        EXPECT_NEAR(values[4], model.imag(), 1e-12 * std::abs(model)) << lines[i];
        // The data is exact, so the measured and model real parts agree to 1e-9 of the model's
        // magnitude.
        EXPECT_NEAR(values[3], values[1], 1e-9 * std::abs(model)) << lines[i];
    }
    // The report in words: every value with its error and the units --units names.
    program_run report = fit("--function compliance --units metric run/t.csv");
    ASSERT_EQ(report.exit_status, 0);
    for (const char* part : {"sdof_frf_fit: compliance in run/t.csv\n", "  band                0 Hz to 40.3 Hz: 807 points used, 0 left out\n",
                             "  natural frequency   5.032921", "  stiffness           1000", " N/m ± ",
                             "  mass                1", " kg ± ", "  damping coefficient 3.1622776", " N·s/m ± "})
        EXPECT_NE(report.standard_output.find(part), std::string::npos) << part << "\n" << report.standard_output;
}

// A table of measured values, one row a frequency: "f,re,im" with a header.
std::string table_of(const std::vector<double>& frequencies, const std::function<std::complex<double>(double)>& h)
{
    // The header names the columns; the refusal rows below show that a header's names are read.
    std::string text = "frequency,real,imag\n";
    for (double f : frequencies) {
        const std::complex<double> value = h(f);
        char line[128];
        // %.17g round-trips a double, so the fit sees exactly the values h returned.
        std::snprintf(line, sizeof line, "%.17g,%.17g,%.17g\n", f, value.real(), value.imag());
        text += line;
    }
    return text;
}

// Counts whole steps and multiplies, so rounding does not build up as it would by adding the step
// repeatedly. The 1e-9 slack keeps the end point: 7 Hz to 13 Hz by 0.02 Hz gives 301 points.
std::vector<double> even_grid(double from, double to, double step)
{
    std::vector<double> grid;
    for (int i = 0; from + i * step <= to + 1e-9; ++i) grid.push_back(from + i * step);
    return grid;
}

TEST_F(fit_command, residual_terms_take_up_a_mode_outside_the_band)
{
    // Two modes, at 10 Hz and 30 Hz; the band holds the first.
    auto two_modes = [](double f) {
        // Each textbook_response is given a stiffness, a natural frequency in Hz and a damping
        // ratio. Here these are 1000, 10 Hz and 0.02 for the first mode, and 4000, 30 Hz and 0.03
        // for the second.
        return static_cast<std::complex<double>>(textbook_response(transfer_function::compliance, f, 1000.0L, 10.0L, {false, 0.02L}) +
                                                 textbook_response(transfer_function::compliance, f, 4000.0L, 30.0L, {false, 0.03L}));
    };
    // The band of 7 Hz to 13 Hz holds the 10 Hz peak. Inside it, the 30 Hz mode adds only a slowly
    // varying background that a single mode cannot take up.
    write_file("two.csv", table_of(even_grid(7.0, 13.0, 0.02), two_modes));
    const nlohmann::json alone = fitted("--function compliance two.csv");
    const nlohmann::json with = fitted("--function compliance --residuals two.csv");
    ASSERT_FALSE(alone.is_null());
    ASSERT_FALSE(with.is_null());
    const double error_alone = std::fabs(alone["damping_ratio"].get<double>() / 0.02 - 1.0);
    const double error_with = std::fabs(with["damping_ratio"].get<double>() / 0.02 - 1.0);
    // With residual terms ζ comes within 0.2 % of 0.02, and its error must be at least five times
    // smaller than without them.
    EXPECT_LT(error_with, 2e-3);
    EXPECT_LT(error_with * 5, error_alone);
    EXPECT_LT(std::fabs(with["natural_frequency_hz"].get<double>() / 10.0 - 1.0), 1e-4);
    EXPECT_FALSE(with["residuals"].is_null());
    EXPECT_TRUE(with["residuals"]["upper"].contains("real"));
    // The residual terms must also lower the misfit that remains.
    EXPECT_LT(with["normalized_rms_residual"].get<double>(), alone["normalized_rms_residual"].get<double>());
}

TEST_F(fit_command, data_of_the_other_sign_convention_is_fitted_as_its_conjugate)
{
    // Conjugating flips the sign of every imaginary part, which gives the response as data of the
    // other sign convention would hold it.
    auto conjugated = [](double f) {
        return std::conj(static_cast<std::complex<double>>(
            textbook_response(transfer_function::accelerance, f, 1000.0L, 8.0L, {false, 0.03L})));
    };
    write_file("conjugated.csv", table_of(even_grid(4.0, 12.0, 0.05), conjugated));
    const nlohmann::json json = fitted("--function accelerance conjugated.csv");
    ASSERT_FALSE(json.is_null());
    // The program finds the convention itself, with no option given, and reports it in the JSON
    // and in the text report.
    EXPECT_EQ(json["conjugate_convention"], true);
    expect_relative(json["natural_frequency_hz"].get<double>(), 8.0, 1e-9, "fn");
    expect_relative(json["damping_ratio"].get<double>(), 0.03, 1e-9, "ζ");
    program_run report = fit("--function accelerance conjugated.csv");
    EXPECT_NE(report.standard_output.find("e^(-iwt) convention: fitted as their conjugate"), std::string::npos);
}

// A '@' in input, options or message stands for the name of the written input file.
struct refusal_row {
    std::string what;
    std::string input;     // file contents; empty name of no file
    std::string options;   // before the input's name
    int status;
    std::string message;   // after "sdof_frf_fit: "
};

TEST_F(fit_command, every_bad_input_is_refused_with_the_file_and_what_is_wrong)
{
    // The good table holds compliance with k 1000, fn 8 Hz and ζ 0.03, from 4 Hz to 12 Hz by 0.1
    // Hz, which is 81 points.
    const std::string good = table_of(even_grid(4.0, 12.0, 0.1), [](double f) {
        return static_cast<std::complex<double>>(textbook_response(transfer_function::compliance, f, 1000.0L, 8.0L, {false, 0.03L}));
    });
    // The folder that the "a folder" row names as its input.
    fs::create_directory(path("folder"));
    // Messages are regular expressions, so their literal parentheses are escaped. In "a band of
    // too few points", the range 7.95 Hz to 8.05 Hz on the 0.1 Hz grid holds only the 8 Hz point.
    const refusal_row rows[] = {
        {"a missing file", "", "--function compliance missing.csv", 1, "missing.csv: cannot be read: No such file or directory"},
        {"a folder", "", "--function compliance folder", 1, "folder: is a folder, not a file of measured data"},
        {"an empty file", "", "--function compliance @", 1, "@: holds no data"},
        {"a header alone", "f,re,im\n", "--function compliance @", 1, "@: holds a header and no row"},
        {"fewer than three columns", "f re\n1 2\n", "--function compliance @", 1,
         "@, line 2: holds 2 columns, fewer than the 3 needed \\(frequency and two values\\)"},
        {"a field that is not a number", "f re im\n1 2 3\n2 x 3\n", "--function compliance @", 1, "@, line 3: \"x\" is not a number"},
        {"a negative frequency", "-1 2 3\n", "--function compliance @", 1, "@, line 1: the frequency -1 is not 0 or more"},
        {"frequencies that do not rise", "1 2 3\n1 2 3\n", "--function compliance @", 1,
         "@, line 2: the frequency 1 is not above the one before it \\(1\\)"},
        {"no usable points", "1 nan 3\n2 inf 3\n", "--function compliance @", 1, "@: no usable points"},
        {"a band of too few points", good, "--function compliance --from 7.95 --to 8.05 @", 1,
         "@: the band holds 1 usable points, fewer than the 6 that a fit of 4 real parameters needs"},
        {"a band without the resonance", good, "--function compliance --from 10.5 --to 12 @", 1,
         "@: the fitted natural frequency, .* Hz, lies outside the band \\(10.5 Hz to 12 Hz\\) by more than 3 standard "
         "errors and a half-power bandwidth: the data shows no resonance there; choose a band round one peak with --from "
         "and --to"},
        {"no function for a table", good, "@", 2,
         "--function is required: @ does not tell what its data is \\(compliance, mobility, ...\\)"},
        {"an unknown function", good, "--function speed @", 2, "--function takes the name of a function, not \"speed\""},
        {"a function of the base's motion", good, "--function transmissibility @", 2,
         "sdof_frf_fit fits the functions of a force on the mass, not transmissibility, a function of the base's motion"},
        {"--from not below --to", good, "--function compliance --from 9 --to 5 @", 2, "--from must be below --to"},
        {"a missing value", good, "@ --from", 2, "--from needs a value"},
        {"no input", good, "--function compliance", 2, "give the INPUT to fit"},
        {"columns the header has not", good, "--function compliance --columns frequency,real,phase @", 2,
         "--columns names \"phase\", which the header of @ does not hold"},
        {"an output that is the input", good, "--function compliance --json @ @", 2,
         "--json @ names the input, which the JSON would overwrite"},
    };
    for (const refusal_row& row : rows) {
        const std::string name = "input.csv";
        fs::remove(path(name));
        // The missing-file row and the folder row name their inputs directly. Every other row
        // writes input.csv, even where its options never name it.
        if (row.what != "a missing file" && row.what != "a folder") write_file(name, row.input);
        std::string options = row.options;
        // Each '@' is replaced in turn until none is left.
        for (std::size_t at; (at = options.find('@')) != std::string::npos;) options.replace(at, 1, name);
        write_file("earlier.json", "{}\n");
        // --model-csv is added to every row, so each refusal must also leave no model table
        // behind.
        program_run run = fit("--model-csv model.csv " + options);
        EXPECT_EQ(run.exit_status, row.status) << row.what << ": " << run.standard_error;
        std::string message = row.message;
        for (std::size_t at; (at = message.find('@')) != std::string::npos;) message.replace(at, 1, name);
        // Only the first line of standard error is checked, and it is matched whole against
        // "sdof_frf_fit: " followed by the row's message.
        const std::string first_line = run.standard_error.substr(0, run.standard_error.find('\n'));
        EXPECT_TRUE(std::regex_match(first_line, std::regex("sdof_frf_fit: " + message))) << row.what << ": " << first_line;
        EXPECT_FALSE(fs::exists(path("model.csv"))) << row.what;
        // No temporary file of a half-written output may remain in the folder.
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_FALSE(entry.path().extension() == ".tmp") << row.what << ": " << entry.path();
    }
}

TEST_F(fit_command, result_files_of_a_grid_finer_than_their_digits_point_to_the_table)
{
    // A step of 1e-7 from 5 Hz to 5.000002 Hz gives 21 frequencies. At seven significant digits, 5
    // and 5.0000001 both print as 5.000000, so the second line repeats the first.
    make_run("--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1e-7 --from 5 --to 5.000002 "
             "--folder fine");
    program_run run = fit("fine/compliance_complex.out");
    EXPECT_EQ(run.exit_status, 1);
    // The whole of standard error is compared, trailing newline included, so nothing else may be
    // written there.
    EXPECT_EQ(run.standard_error, "sdof_frf_fit: fine/compliance_complex.out, line 2: its frequency prints like the line "
                                  "before's: the grid is finer than the seven digits of a result file tell; fit the run's "
                                  "CSV table (sdof_frf_run --csv) instead\n");
}

// A MATLAB file of the given level with a frequency vector, a response vector and a string.
void write_mat_file(const std::string& path, mat_ft level, bool single)
{
    // The level chooses between the version 5 format and the HDF5-based 7.3 format.
    mat_t* mat = Mat_CreateVer(path.c_str(), nullptr, level);
    ASSERT_NE(mat, nullptr);
    std::vector<double> f, re, im;
    // 161 points from 4 Hz to 12 Hz, the sizes that the variable listing in the tests expects.
    for (int i = 0; i <= 160; ++i) {
        const double frequency = 4.0 + 0.05 * i;
        const std::complex<double> h = static_cast<std::complex<double>>(
            textbook_response(transfer_function::mobility, frequency, 2000.0L, 8.0L, {false, 0.04L}));
        f.push_back(frequency);
        re.push_back(h.real());
        im.push_back(h.imag());
    }
    std::vector<float> f_single(f.begin(), f.end()), re_single(re.begin(), re.end()), im_single(im.begin(), im.end());
    // The frequency is a 161×1 column and the response a 1×161 row, so the reader must accept both
    // shapes.
    size_t column[2] = {f.size(), 1}, row[2] = {1, f.size()};
    const matio_classes klass = single ? MAT_C_SINGLE : MAT_C_DOUBLE;
    const matio_types type = single ? MAT_T_SINGLE : MAT_T_DOUBLE;
    matvar_t* frequency = Mat_VarCreate("freq", klass, type, 2, column, single ? static_cast<void*>(f_single.data()) : f.data(), 0);
    mat_complex_split_t split{single ? static_cast<void*>(re_single.data()) : re.data(),
                              single ? static_cast<void*>(im_single.data()) : im.data()};
    matvar_t* response = Mat_VarCreate("H", klass, type, 2, row, &split, MAT_F_COMPLEX);
    // sizeof counts the terminating NUL. Subtracting one leaves the 8 characters of "mobility",
    // listed as 1×8 char.
    char label[] = "mobility";
    size_t label_size[2] = {1, sizeof label - 1};
    matvar_t* text = Mat_VarCreate("label", MAT_C_CHAR, MAT_T_UINT8, 2, label_size, label, 0);
    for (matvar_t* variable : {frequency, response, text}) {
        Mat_VarWrite(mat, variable, MAT_COMPRESSION_NONE);
        Mat_VarFree(variable);
    }
    Mat_Close(mat);
}

// A MATLAB 7.3 file as h5py writes it (hdf5storage's userblock with MATLAB's header, datasets
// without MATLAB's class attribute, complex data as a compound of two doubles named r and i),
// made here with HDF5's own calls.
void write_h5py_mat_file(const std::string& path, const std::vector<double>& frequency,
                         const std::vector<std::complex<double>>& response, const char* real_name, const char* imag_name)
{
    // A 512-byte userblock keeps the start of the file free for the header written at the end. The
    // HDF5 data begins after it.
    const hid_t creation = H5Pcreate(H5P_FILE_CREATE);
    H5Pset_userblock(creation, 512);
    const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, creation, H5P_DEFAULT);
    const hsize_t length[1] = {frequency.size()};
    const hid_t space = H5Screate_simple(1, length, nullptr);
    const hid_t f = H5Dcreate2(file, "f", H5T_IEEE_F64LE, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    H5Dwrite(f, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, frequency.data());
    // A 16-byte compound with the real part at offset 0 and the imaginary part at offset 8. This
    // matches the two doubles of std::complex<double>, so the response vector is written as it
    // stands.
    const hid_t pair = H5Tcreate(H5T_COMPOUND, 16);
    H5Tinsert(pair, real_name, 0, H5T_IEEE_F64LE);
    H5Tinsert(pair, imag_name, 8, H5T_IEEE_F64LE);
    const hid_t h = H5Dcreate2(file, "H", pair, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    H5Dwrite(h, pair, H5S_ALL, H5S_ALL, H5P_DEFAULT, response.data());
    for (hid_t id : {f, h}) H5Dclose(id);
    H5Tclose(pair);
    H5Sclose(space);
    H5Fclose(file);
    H5Pclose(creation);
    // MATLAB's 128-byte header at the start of the userblock: text, subsystem offset, version
    // 0x0200 and the endian indicator.
    std::string header = "MATLAB 7.3 MAT-file, Platform: GLNXA64, Created on: Sun Dec 13 08:00:00 2026 HDF5 schema 1.00 .";
    // Padding to 116 bytes, then 8 zero bytes, then 2 bytes and then 2 more, makes 116 + 8 + 2 + 2
    // = 128 bytes, the header's length.
    header.resize(116, ' ');
    header += std::string(8, '\0');
    header += std::string("\x00\x02", 2) + "IM";
    // Opening with "r+b" overwrites the start of the userblock without truncating the HDF5 data
    // after it.
    std::FILE* out = std::fopen(path.c_str(), "r+b");
    std::fwrite(header.data(), 1, header.size(), out);
    std::fclose(out);
}

TEST_F(fit_command, matlab_7_3_files_of_h5py_are_read_and_refusals_say_why)
{
    std::vector<double> frequency;
    std::vector<std::complex<double>> response;
    // 200 points from 0.1 Hz to 20 Hz, with the 8 Hz mode well inside.
    for (int i = 1; i <= 200; ++i) {
        frequency.push_back(0.1 * i);
        response.push_back(static_cast<std::complex<double>>(
            textbook_response(transfer_function::mobility, 0.1L * i, 2000.0L, 8.0L, {false, 0.04L})));
    }
    // Both namings of the compound's members must be read as the real and imaginary parts.
    for (const auto& [real_name, imag_name] : {std::pair{"r", "i"}, std::pair{"real", "imag"}}) {
        write_h5py_mat_file(path("h5py.mat"), frequency, response, real_name, imag_name);
        const nlohmann::json json = fitted("--function mobility --mat-variables f,H h5py.mat");
        ASSERT_FALSE(json.is_null()) << real_name;
        expect_relative(json["natural_frequency_hz"].get<double>(), 8.0, 1e-9, "fn");
        expect_relative(json["stiffness"].get<double>(), 2000.0, 1e-9, "k");
        EXPECT_EQ(json["record_name"], "H");
    }
    // Members named neither way are refused with status 2, and the message names the members that
    // were found.
    write_h5py_mat_file(path("odd.mat"), frequency, response, "x", "y");
    const program_run odd = fit("--function mobility --mat-variables f,H odd.mat");
    EXPECT_EQ(odd.exit_status, 2);
    EXPECT_NE(odd.standard_error.find("(as HDF5: a compound of x and y, not of real and imag (or r and i))"),
              std::string::npos)
        << odd.standard_error;
}

TEST_F(fit_command, matlab_files_of_both_levels_name_their_variables)
{
    // The version 5 file holds doubles and the 7.3 file holds singles, so the single-precision
    // path is tested through the HDF5 reader.
    for (const auto& [level, single] : {std::pair{MAT_FT_MAT5, false}, std::pair{MAT_FT_MAT73, true}}) {
        fs::remove(path("data.mat"));
        write_mat_file(path("data.mat"), level, single);
        // Without --mat-variables the file is refused, and the message lists each variable with
        // its shape and class.
        program_run unnamed = fit("--function mobility data.mat");
        EXPECT_EQ(unnamed.exit_status, 2);
        EXPECT_NE(unnamed.standard_error.find("data.mat is a MATLAB file: name its frequency vector and its complex "
                                              "response vector with --mat-variables FREQ,H; it holds "),
                  std::string::npos)
            << unnamed.standard_error;
        const std::string kind = single ? "single" : "double";
        for (const std::string& listed : {"freq (161×1 " + kind + ")", "H (1×161 complex " + kind + ")", std::string("label (1×8 char)")})
            EXPECT_NE(unnamed.standard_error.find(listed), std::string::npos) << unnamed.standard_error;
        program_run wrong = fit("--function mobility --mat-variables freq,G data.mat");
        EXPECT_EQ(wrong.exit_status, 2);
        EXPECT_NE(wrong.standard_error.find("data.mat does not hold G; it holds "), std::string::npos) << wrong.standard_error;
        // Naming the variables in the wrong order must also be refused with status 2.
        program_run swapped = fit("--function mobility --mat-variables H,freq data.mat");
        EXPECT_EQ(swapped.exit_status, 2);
        const nlohmann::json json = fitted("--function mobility --mat-variables freq,H data.mat");
        ASSERT_FALSE(json.is_null());
        // The tolerances are looser for single precision, which keeps only about seven significant
        // digits of the data.
        expect_relative(json["natural_frequency_hz"].get<double>(), 8.0, single ? 1e-6 : 1e-9, "fn");
        expect_relative(json["damping_ratio"].get<double>(), 0.04, single ? 1e-5 : 1e-9, "ζ");
        expect_relative(json["stiffness"].get<double>(), 2000.0, single ? 1e-5 : 1e-9, "k");
    }
}

TEST_F(fit_command, a_picture_of_the_fit_and_outputs_that_follow_links)
{
    make_run("--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 0.05 --folder run --csv run/t.csv");
    fs::create_directory(path("kept"));
    write_file("kept/fit.json", "{}\n");
    // fit.json is a relative symlink into kept. Writing the output must fill the link's target and
    // leave the link itself a link.
    fs::create_symlink("kept/fit.json", path("fit.json"));
    program_run run = fit("--function compliance --plot fit.svg --json fit.json --quiet run/t.csv");
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_TRUE(fs::is_symlink(path("fit.json")));
    EXPECT_EQ(nlohmann::json::parse(file_contents(path("kept/fit.json")))["function"], "compliance");
    const std::string picture = file_contents(path("fit.svg"));
    EXPECT_NE(picture.find("Nyquist plot"), std::string::npos);
    // The title gives fn and ζ with their errors; the axes their units where the data has them.
    EXPECT_TRUE(std::regex_search(picture, std::regex("sdof_frf_fit: fn 5\\.03292[0-9]* ± [0-9.e-]+ Hz, ζ 0\\.0[0-9]+ ± [0-9.e-]+ "
                                                      "\\(compliance in run/t\\.csv\\)")))
        << picture.substr(0, 2000);
    // The first picture had no --units; with --units metric the axes must carry m/N and Hz.
    ASSERT_EQ(fit("--function compliance --units metric --plot units.svg --quiet run/t.csv").exit_status, 0);
    const std::string with_units = file_contents(path("units.svg"));
    for (const char* label : {"magnitude (m/N)", "real part (m/N)", "imaginary part (m/N)", "frequency (Hz)"})
        EXPECT_NE(with_units.find(label), std::string::npos) << label;
    // A name of no picture format of ours is refused before anything is written under it.
    const program_run jpeg = fit("--function compliance --plot fit.jpg --quiet run/t.csv");
    EXPECT_EQ(jpeg.exit_status, 2);
    EXPECT_NE(jpeg.standard_error.find("--plot fit.jpg: the picture's name ends in .svg, .png or .pdf"), std::string::npos);
    EXPECT_FALSE(fs::exists(path("fit.jpg")));
}

// The fit's pictures are read back as the plot's are: no two texts overlap, none leaves the
// picture, whatever the function, its scale and units, the band (one decade or several).
TEST_F(fit_command, the_fit_s_pictures_are_readable_at_every_scale)
{
    // The options of sdof_frf_run and of sdof_frf_fit for one case.
    struct row {
        const char* run;
        const char* fit;
    };
    const row rows[] = {
        {"--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 0.05", "--function compliance --units metric"},
        {"--units metric --mass 2000 --stiffness 4e9 --damping-ratio 0.01 --step 1", "--function mobility --units metric"},
        {"--units english --mass 3 --stiffness 50 --damping-ratio 0.2 --step 0.02", "--function accelerance --units english"},
        {"--units metric --mass 0.001 --stiffness 1e6 --damping-ratio 0.03 --points-per-decade 60 --from 1 --to 100000",
         "--function dynamic_stiffness"},
        {"--units metric --mass 1 --stiffness 1000 --damping-ratio 0.5 --step 0.05", "--function apparent_mass --units metric"},
        // A Nyquist plot of spans 27:1 and 13:1, drawn to equal scales.
        {"--units metric --mass 1 --stiffness 1000 --damping-ratio 0.15 --step 0.05", "--function dynamic_stiffness --units metric"},
        {"--units metric --mass 1 --stiffness 1000 --damping-ratio 0.3 --step 0.05", "--function dynamic_stiffness --units metric"},
    };
    for (const row& r : rows) {
        // --only-csv writes just the table. Every row overwrites t.csv and then fit.svg.
        make_run(std::string(r.run) + " --csv t.csv --only-csv");
        const program_run run = fit(std::string(r.fit) + " --plot fit.svg --quiet t.csv");
        ASSERT_EQ(run.exit_status, 0) << r.fit << ": " << run.standard_error;
        const std::string picture = file_contents(path("fit.svg"));
        // More than 20 texts must be found, so that a nearly empty picture cannot pass the fault
        // check below with nothing to check.
        EXPECT_GT(sdof_frf_test::text_boxes(picture).size(), 20u) << r.fit;
        for (const std::string& fault : sdof_frf_test::text_faults(picture)) ADD_FAILURE() << r.run << ", " << r.fit << ": " << fault;
    }
}

// A sharp mode on a coarse grid: the model is drawn as a curve of its own, 20 points a
// half-power bandwidth round fn, not only at the measured lines (where it would be a polygon).
TEST_F(fit_command, the_model_is_drawn_smooth_across_a_sharp_peak)
{
    // With ζ 0.00086 and fn ≈ 5.03 Hz, the half-power bandwidth is about 2ζfn ≈ 0.0087 Hz, far
    // below the 0.05 Hz step. The range 1 Hz to 20 Hz by 0.05 Hz gives 381 lines.
    make_run("--units metric --mass 1 --stiffness 1000 --damping-ratio 0.00086 --step 0.05 --from 1 --to 20 --csv sharp.csv "
             "--only-csv");
    ASSERT_EQ(fit("--function compliance --plot sharp.svg --quiet sharp.csv").exit_status, 0);
    const std::string picture = file_contents(path("sharp.svg"));
    // The model's curves are paths of many points: far more than the 381 measured lines.
    std::size_t longest = 0;
    // Counts the 'L' commands of each path up to its closing "/>". The path with the most is taken
    // to be the model's curve.
    for (std::size_t at = 0; (at = picture.find("<path", at)) != std::string::npos; ++at) {
        const std::size_t end = picture.find("/>", at);
        const std::string path_text = picture.substr(at, end - at);
        longest = std::max<std::size_t>(longest, static_cast<std::size_t>(std::count(path_text.begin(), path_text.end(), 'L')));
    }
    // 2350 segments are far more than the 381 measured lines could give, so the model must have
    // been sampled on a finer grid of its own.
    EXPECT_GE(longest, 2000u + 350u);
}

}  // namespace
