// sdof_frf_fit on the files people really have: one measurement written by spreadsheets and
// analysers in their dialects fits the same; a pipe is read once; units, real records and
// missing columns are refused with what to do; warnings reach standard error and the JSON.
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/end_to_end/program_folder.h"
#include "tests/support/synthetic_measurement.h"

namespace {

using namespace sdof_frf_test;
using sdof_frf::transfer_function;

// Adds to the shared folder fixture two ways of running sdof_frf_fit: one returns the raw run, the
// other parses the JSON it prints.
class fit_input : public in_folder {
protected:
    program_run fit(const std::string& options, const std::string& input = "")
    {
        // Options come as one string and input, when given, goes to standard input.
        return run_program(sdof_frf_fit_program, options, input);
    }
    nlohmann::json fitted(const std::string& options, const std::string& input = "")
    {
        // "--json -" sends the JSON to standard output for parsing; on a failed run the status is
        // reported and a null JSON comes back, so each caller can check and skip.
        const program_run run = fit(options + " --json -", input);
        EXPECT_EQ(run.exit_status, 0) << options << ": " << run.standard_error;
        return run.exit_status == 0 ? nlohmann::json::parse(run.standard_output) : nlohmann::json();
    }
};

// A noisy accelerance measurement of one mode: 1 kg on 1000 N/m, ζ 0.03, 40 dB, 2–9 Hz.
struct measurement {
    std::vector<double> frequency;
    std::vector<std::complex<double>> value;
};

measurement accelerometer_data()
{
    // √1000/2π Hz, the natural frequency of 1 kg on 1000 N/m, with ζ = 0.03.
    const std::vector<synthetic_mode> mode = {{5.0329212104487L, 0.03L, 1000.0L}};
    measurement made;
    // 2 to 9 Hz in steps of 0.0625 Hz, bracketing the mode at about 5.03 Hz.
    made.frequency = even_frequencies(2.0, 9.0, 0.0625);
    std::vector<std::complex<double>> exact;
    for (double f : made.frequency) exact.push_back(modes_response(transfer_function::accelerance, mode, f));
    // Fixed seed 42, so every call yields the same noisy values and every dialect encodes the same
    // data.
    std::mt19937_64 random(42);
    const noisy_values noisy = with_noise(exact, 0.05, 0.0, random);
    for (std::size_t k = 0; k < exact.size(); ++k) made.value.emplace_back(noisy.real[k], noisy.imag[k]);
    return made;
}

// Each line of the table as `row(frequency, value)` writes it, after `head`.
std::string table_text(const measurement& data, const std::string& head,
                       std::string (*row)(double, std::complex<double>))
{
    // The head first, then one row per point in frequency order.
    std::string text = head;
    for (std::size_t k = 0; k < data.frequency.size(); ++k) text += row(data.frequency[k], data.value[k]);
    return text;
}

std::string printed(const char* format, double a, double b, double c)
{
    // 160 bytes hold three %.17g numbers with their separators and line end; snprintf would cut
    // anything longer.
    char line[160];
    // %.17g prints each double so that it reads back to the same value, which is what lets every
    // dialect agree to 1e-9.
    std::snprintf(line, sizeof line, format, a, b, c);
    return line;
}

std::string with_decimal_commas(std::string text)
{
    // Rows contain only numbers, so only the decimal points change, e.g. "2.0625;…" becomes
    // "2,0625;…"; the separator must therefore differ from the comma.
    for (char& c : text)
        if (c == '.') c = ',';
    return text;
}

struct dialect_row {
    // Shown with any failure, naming the dialect.
    const char* what;
    // Text before the first row: a header, lines before it, or nothing.
    std::string head;
    std::string (*row)(double, std::complex<double>);
    // Options the fit needs for a dialect it cannot tell from the file alone.
    const char* options;
};

TEST_F(fit_input, one_measurement_in_every_dialect_fits_alike)
{
    const measurement data = accelerometer_data();
    // The first six rows need no options, being recognised from the file and its header; the last
    // three state a lag-positive phase, kHz (2 Hz is 0.002) and rpm (2 Hz is 120), with semicolons
    // named.
    const dialect_row rows[] = {
        {"numpy savetxt, commas, no header", "",
         [](double f, std::complex<double> h) { return printed("%.17g,%.17g,%.17g\n", f, h.real(), h.imag()); }, ""},
        {"blanks and a header", "f re im\n",
         [](double f, std::complex<double> h) { return printed("%.17g  %.17g  %.17g\n", f, h.real(), h.imag()); }, ""},
        {"tabs, CR LF", "frequency\treal\timag\r\n",
         [](double f, std::complex<double> h) { return printed("%.17g\t%.17g\t%.17g\r\n", f, h.real(), h.imag()); }, ""},
        {"a European spreadsheet: byte-order mark, text before the header, quotes, semicolons, decimal commas",
         "\xEF\xBB\xBFMeasurement;shaker test 3\nDate;2026-12-01\n\"Frequency [Hz]\";\"Re\";\"Im\"\n",
         [](double f, std::complex<double> h) {
             return with_decimal_commas(printed("%.17g;%.17g;%.17g\n", f, h.real(), h.imag()));
         },
         ""},
        {"magnitude and phase in degrees, by the header", "freq,magnitude,phase\n",
         [](double f, std::complex<double> h) {
             // Phase in degrees as std::arg gives it, positive for a lead.
             return printed("%.17g,%.17g,%.17g\n", f, std::abs(h), std::arg(h) * 180.0 / M_PI);
         },
         ""},
        {"dB and phase in radians, by the header, semicolons and decimal commas", "Frequency;dB;Phase (rad)\n",
         [](double f, std::complex<double> h) {
             // Magnitude as 20·log10|h| and the phase in radians.
             return with_decimal_commas(printed("%.17g;%.17g;%.17g\n", f, 20.0 * std::log10(std::abs(h)), std::arg(h)));
         },
         ""},
        {"a lag counted positive", "f,a,b\n",
         [](double f, std::complex<double> h) {
             // The phase negated, so a lag reads as positive; without the options this would read
             // as the opposite phase.
             return printed("%.17g,%.17g,%.17g\n", f, std::abs(h), -std::arg(h) * 180.0 / M_PI);
         },
         "--form magnitude-phase --phase-convention lag"},
        {"kHz", "",
         [](double f, std::complex<double> h) { return printed("%.17g %.17g %.17g\n", f / 1000.0, h.real(), h.imag()); },
         "--frequency-unit khz"},
        {"rpm, semicolons named", "",
         [](double f, std::complex<double> h) { return printed("%.17g;%.17g;%.17g\n", f * 60.0, h.real(), h.imag()); },
         "--frequency-unit rpm --delimiter semicolon"},
    };
    nlohmann::json reference;
    for (const dialect_row& row : rows) {
        write_file("export.csv", table_text(data, row.head, row.row));
        const nlohmann::json json = fitted(std::string("--function accelerance ") + row.options + " export.csv");
        if (json.is_null()) {
            ADD_FAILURE() << row.what;
            continue;
        }
        // The first dialect that fits becomes the reference for all the others.
        if (reference.is_null()) reference = json;
        EXPECT_EQ(json["points"], reference["points"]) << row.what;
        EXPECT_NEAR(json["natural_frequency_hz"].get<double>(), reference["natural_frequency_hz"].get<double>(), 1e-9)
            << row.what;
        // Damping must match the reference to a relative 1e-8 and lie within four standard errors
        // of the true 0.03.
        EXPECT_NEAR(json["damping_ratio"].get<double>() / reference["damping_ratio"].get<double>(), 1.0, 1e-8) << row.what;
        EXPECT_NEAR(json["damping_ratio"].get<double>(), 0.03, 4 * json["standard_error"]["damping_ratio"].get<double>())
            << row.what;
    }
    // What no separator reads is refused with the line seen and the options that say it.
    write_file("odd.csv", "1|2|3\n2|3|4\n");
    // '|' is not among the separators read, so the file is refused.
    const program_run odd = fit("--function accelerance odd.csv");
    EXPECT_EQ(odd.exit_status, 1);
    EXPECT_NE(odd.standard_error.find("line 1 reads \"1|2|3\""), std::string::npos) << odd.standard_error;
    EXPECT_NE(odd.standard_error.find("--delimiter"), std::string::npos) << odd.standard_error;
    EXPECT_NE(odd.standard_error.find("--decimal-comma"), std::string::npos) << odd.standard_error;
}

TEST_F(fit_input, a_pipe_is_read_once_and_whole)
{
    const measurement data = accelerometer_data();
    std::string text;
    // More lines than a first look would take: a second opening would lose them.
    for (int copy = 0; copy < 20; ++copy) text += "# a comment line that only takes room\n";
    text += table_text(data, "f,re,im\n", [](double f, std::complex<double> h) {
        return printed("%.17g,%.17g,%.17g\n", f, h.real(), h.imag());
    });
    write_file("file.csv", text);
    const nlohmann::json from_file = fitted("--function accelerance file.csv");
    // "-" and "/dev/stdin" both name the piped standard input.
    for (const char* input : {"-", "/dev/stdin"}) {
        const nlohmann::json piped = fitted(std::string("--function accelerance ") + input, text);
        ASSERT_FALSE(piped.is_null()) << input;
        EXPECT_EQ(piped["points"], from_file["points"]) << input;
        // Compared for equality, not nearness: the piped input must yield exactly the same fit as
        // the file.
        EXPECT_EQ(piped["natural_frequency_hz"], from_file["natural_frequency_hz"]) << input;
    }
}

TEST_F(fit_input, what_the_file_cannot_give_is_refused_with_what_to_do)
{
    // A CSV written by sdof_frf_run with only compliance and mobility columns, so accelerance
    // cannot be found in it.
    ASSERT_EQ(run_program(sdof_frf_run_program, "--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 0.1 "
                                                "--functions compliance,mobility --csv t.csv --only-csv --quiet")
                  .exit_status,
              0);
    const program_run missing = fit("--function accelerance t.csv");
    // Status 2 here, whereas the file of real values below gives 1.
    EXPECT_EQ(missing.exit_status, 2);
    EXPECT_NE(missing.standard_error.find("t.csv holds no accelerance_real and accelerance_imag columns: its functions "
                                          "are compliance, mobility (--function)"),
              std::string::npos)
        << missing.standard_error;

    // A universal file labelled in English units, and one of real values.
    ASSERT_EQ(run_program(sdof_frf_run_program, "--units english --mass 386 --stiffness 1000 --damping-ratio 0.05 "
                                                "--step 0.05 --functions compliance --uff e.uff --only-uff --quiet")
                  .exit_status,
              0);
    // The file's own label contradicts the option, so the fit is refused with status 2.
    const program_run contradicted = fit("--units metric e.uff");
    EXPECT_EQ(contradicted.exit_status, 2);
    EXPECT_NE(contradicted.standard_error.find("--units metric: e.uff is labelled in english units"), std::string::npos)
        << contradicted.standard_error;
    // With neither --units nor --function, units and record come from the file itself.
    const nlohmann::json labelled = fitted("e.uff");
    EXPECT_EQ(labelled["units"], "english");
    EXPECT_EQ(labelled["record"], 1);
    EXPECT_EQ(labelled["record_name"], "Compliance");
    // The same record as real values: record 7's ordinate data type complex double (6) made
    // real double (4), and as many values kept as it has points, four a line.
    const std::vector<std::string> lines = lines_of(file_contents(path("e.uff")));
    // Thirteen header lines and at least one data line are needed by the copy below.
    ASSERT_GT(lines.size(), 14u);
    // The ninth line of the file; its fields are ten characters wide, so the first ends at index 9
    // and the point count occupies indices 10 to 19.
    std::string record_7 = lines[8];
    ASSERT_EQ(record_7.substr(0, 10), "         6");
    record_7[9] = '4';
    const long points = std::stol(record_7.substr(10, 10));
    std::string real_only;
    for (std::size_t i = 0; i < 13; ++i) real_only += i == 8 ? record_7 : lines[i];
    // (points + 3)/4 rounds points/4 up, e.g. 10 points give 3 lines; these are the first lines of
    // the data block.
    for (long i = 0; i < (points + 3) / 4; ++i) real_only += lines[13 + static_cast<std::size_t>(i)];
    // A line holding −1 in six columns ends the dataset.
    real_only += "    -1\n";
    write_file("real.uff", real_only);
    const program_run real = fit("real.uff");
    // Real values are refused with status 1.
    EXPECT_EQ(real.exit_status, 1) << real.standard_error;
    EXPECT_NE(real.standard_error.find("holds real values only"), std::string::npos) << real.standard_error;
}

TEST_F(fit_input, warnings_reach_standard_error_and_the_json_and_a_closed_output_fails)
{
    // A sharp mode on a coarse grid: the damping is not resolved by the grid.
    const std::vector<synthetic_mode> mode = {{5.0329212104487L, 0.002L, 1000.0L}};
    std::string text;
    for (double f : even_frequencies(4.0, 6.0, 0.0137)) {
        const std::complex<double> h = modes_response(transfer_function::compliance, mode, f);
        text += printed("%.17g %.17g %.17g\n", f, h.real(), h.imag());
    }
    write_file("coarse.txt", text);
    const program_run report = fit("--function compliance coarse.txt");
    ASSERT_EQ(report.exit_status, 0) << report.standard_error;
    EXPECT_NE(report.standard_error.find("sdof_frf_fit: warning: damping not resolved by the grid"), std::string::npos)
        << report.standard_error;
    // The warning does not stop the report, which still prints on standard output.
    EXPECT_NE(report.standard_output.find("  errors assume       uncorrelated noise of one variance"), std::string::npos);
    const nlohmann::json json = fitted("--function compliance coarse.txt");
    // Exactly one warning, the same one standard error showed.
    ASSERT_EQ(json["warnings"].size(), 1u);
    EXPECT_TRUE(json["warnings"][0].get<std::string>().starts_with("damping not resolved by the grid"));

    run_setup closed{"", folder};
    closed.program = sdof_frf_fit_program;
    closed.arguments = {"--function", "compliance", "--json", "-", "--model-csv", "model.csv", "coarse.txt"};
    // Standard output starts closed, so the JSON cannot be written at all.
    closed.closed_descriptors = {1};
    const program_run nowhere = run_without_terminal(closed);
    EXPECT_EQ(nowhere.exit_status, 1);
    EXPECT_NE(nowhere.standard_error.find("cannot write the JSON to standard output"), std::string::npos);
    // model.csv must not exist: a failed JSON write leaves no other output behind.
    EXPECT_FALSE(std::ifstream(path("model.csv")).good());
}

// Outputs keep what they replace: the mode of a file, the links of a file with other names; and
// nothing half-written stays when a signal ends the command or a reader of standard output leaves.
TEST_F(fit_input, outputs_keep_what_they_replace_and_leave_nothing_behind)
{
    const measurement data = accelerometer_data();
    write_file("in.csv", table_text(data, "f,re,im\n", [](double f, std::complex<double> h) {
                   return printed("%.17g,%.17g,%.17g\n", f, h.real(), h.imag());
               }));
    write_file("out.json", "{}\n");
    ::chmod(path("out.json").c_str(), 0600);
    write_file("model.csv", "earlier\n");
    ::link(path("model.csv").c_str(), path("model_link.csv").c_str());
    ASSERT_EQ(fit("--function accelerance --json out.json --model-csv model.csv --quiet in.csv").exit_status, 0);
    struct stat status;
    ASSERT_EQ(::stat(path("out.json").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(nlohmann::json::parse(file_contents(path("out.json")))["function"], "accelerance");
    // Both names show the new contents and the link count stays 2, so the same file got the new
    // bytes.
    EXPECT_EQ(file_contents(path("model_link.csv")), file_contents(path("model.csv")));
    EXPECT_TRUE(file_contents(path("model_link.csv")).starts_with("frequency_hz,measured_real"));
    ASSERT_EQ(::stat(path("model.csv").c_str(), &status), 0);
    EXPECT_EQ(status.st_nlink, 2u);

    // The description of a run keeps its mode too.
    ASSERT_EQ(run_program(sdof_frf_run_program, "--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1 "
                                                "--folder r --quiet").exit_status, 0);
    ::chmod(path("r/sdof_frf_run.json").c_str(), 0640);
    ASSERT_EQ(run_program(sdof_frf_run_program, "--units metric --mass 1 --stiffness 1000 --damping-ratio 0.1 --step 1 "
                                                "--folder r --quiet").exit_status, 0);
    ASSERT_EQ(::stat(path("r/sdof_frf_run.json").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);

    auto temporary_files = [this] {
        int count = 0;
        // Counts entries with the .tmp extension, the names the outputs' temporary files are
        // checked under.
        for (const auto& entry : std::filesystem::directory_iterator(folder)) count += entry.path().extension() == ".tmp";
        return count;
    };
    // A signal while the input is awaited (a FIFO nobody writes yet): the outputs' temporary
    // files are made, and go with the command.
    ASSERT_EQ(::mkfifo(path("waiting.fifo").c_str(), 0600), 0);
    // Each script a file of its own, run by bash: its words reach the command as written.
    auto run_script = [this](const std::string& script) {
        // Overwritten on every call, so only the latest script runs.
        write_file("script.sh", script);
        // std::system returns bash's status; each script ends with exit 0, so the command's own
        // status never shows in it.
        return std::system(("bash '" + path("script.sh") + "'").c_str());
    };
    // Both SIGINT and SIGTERM are sent while the input is still awaited.
    for (const char* signal_name : {"INT", "TERM"}) {
        // Job control, so that the background command does not start with SIGINT ignored.
        ASSERT_EQ(run_script("set -m\ncd '" + folder + "'\n'" + sdof_frf_fit_program +
                             "' --function accelerance --json a.json --model-csv m.csv --plot p.svg waiting.fifo &\n"
                             "pid=$!\nsleep 0.5\nkill -" + signal_name + " $pid\nwait $pid\nexit 0\n"),
                  0)
            << signal_name;
        // No temporary file and no a.json may remain after the signal.
        EXPECT_EQ(temporary_files(), 0) << signal_name;
        EXPECT_FALSE(std::filesystem::exists(path("a.json"))) << signal_name;
    }
    // A reader of the JSON that leaves: the file outputs are complete, the command ends as a filter.
    ASSERT_EQ(run_script("cd '" + folder + "'\n'" + sdof_frf_fit_program +
                         "' --function accelerance --json - --model-csv m.csv --plot p.svg in.csv | head -c 1 > /dev/null\n"
                         "exit 0\n"),
              0);
    // Even so, no temporary file is left, and both file outputs are complete: the model CSV from
    // its header and the SVG up to its closing tag.
    EXPECT_EQ(temporary_files(), 0);
    EXPECT_TRUE(file_contents(path("m.csv")).starts_with("frequency_hz,"));
    EXPECT_NE(file_contents(path("p.svg")).find("</svg>"), std::string::npos);
}

}  // namespace
