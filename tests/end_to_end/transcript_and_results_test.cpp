// The built program on files of answers, in a temporary folder: its transcript and result
// files, compared byte for byte and against the textbook formulas.
#include <cmath>
#include <complex>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "tests/end_to_end/program_folder.h"
#include "tests/support/textbook_responses.h"

namespace {

using namespace sdof_frf_test;

// Any word holding '#' is one of the printed non-finite forms, such as -1.#IND00e+000, and becomes
// NaN. strtod alone would stop at the '#' and read that example as -1.
double parse_number(const std::string& text)
{
    if (text.find('#') != std::string::npos) return std::nan("");
    return std::strtod(text.c_str(), nullptr);
}

// Splits on white space, so the trailing space and CR LF of a result line add no entry: a line of
// three fields gives exactly three numbers.
std::vector<double> numbers_of(const std::string& line)
{
    std::istringstream words(line);
    std::vector<double> numbers;
    for (std::string word; words >> word;) numbers.push_back(parse_number(word));
    return numbers;
}

// The printed values carry seven significant digits, so rounding loses at most 5e-7 of a value
// whose leading digit is 1, and 6e-7 leaves a little room above that. When the exact value is zero
// the bound shrinks to 1e-300, so only a printed zero passes.
bool close_to(double printed, long double exact)
{
    return std::fabs(printed - exact) <= 6e-7L * std::fabs(exact) + 1e-300L;
}

TEST_F(in_folder, typical_run_writes_the_transcript_and_fourteen_files)
{
    // The transcript is compared whole, after CR LF conversion: the banner, the dialogue of the
    // typical answers, the listing and the closing prompt, in that order.
    program_run run = this->run(typical_answers);
    EXPECT_EQ(run.standard_output, crlf(banner + typical_dialogue + listing + closing_prompt));
    EXPECT_EQ(run.standard_error, "");
    EXPECT_EQ(run.exit_status, 255);  // no terminal for the closing key
    for (int slot = 1; slot <= 14; ++slot) {
        std::vector<std::string> lines = lines_of(result(slot));
        // Each of the fourteen result files must hold 42 lines. A shorter file stops the test
        // here, before the per-line checks index into it.
        ASSERT_EQ(lines.size(), 42u) << result_file_name(slot);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            // 45 bytes plus one for every value that begins with a minus sign.
            std::size_t negative_values = 0;
            std::istringstream words(line);
            for (std::string word; words >> word;) negative_values += word[0] == '-';
            // Each field is a space and 13 characters, as in ' 0.000000e+000', so three fields and
            // ' \r\n' make 45 bytes. A minus sign comes before the digits and lengthens its field
            // by one. The 0 Hz lines checked below have two negative fields and are 47 bytes long.
            EXPECT_EQ(line.size(), 45 + negative_values) << result_file_name(slot) << " line " << i;
            EXPECT_EQ(line.substr(line.size() - 3), " \r\n");
        }
    }
    // Three fixed 0 Hz lines follow. Four files print the indefinite form in both value columns,
    // file 1 prints 1 with a zero imaginary part, and file 12 prints 0 followed by -180.
    EXPECT_EQ(lines_of(result(9))[0], " 0.000000e+000 -1.#IND00e+000 -1.#IND00e+000 \r\n");
    EXPECT_EQ(lines_of(result(10))[0], " 0.000000e+000 -1.#IND00e+000 -1.#IND00e+000 \r\n");
    EXPECT_EQ(lines_of(result(13))[0], " 0.000000e+000 -1.#IND00e+000 -1.#IND00e+000 \r\n");
    EXPECT_EQ(lines_of(result(14))[0], " 0.000000e+000 -1.#IND00e+000 -1.#IND00e+000 \r\n");
    EXPECT_EQ(lines_of(result(1))[0], " 0.000000e+000 1.000000e+000 0.000000e+000 \r\n");
    EXPECT_EQ(lines_of(result(12))[0], " 0.000000e+000 0.000000e+000 -1.800000e+002 \r\n");
}

TEST_F(in_folder, typical_run_values_agree_with_the_textbook_formulas)
{
    this->run(typical_answers);
    // fn = sqrt(1000)/2π, about 5.0329 Hz. It is worked in long double so that the reference is
    // far more exact than the seven printed digits it is compared with.
    const long double k = 1000.0L, fn = std::sqrt(1000.0L) / 6.283185307179586476925286766559L, zeta = 0.05L;
    for (transfer_function function : all_transfer_functions) {
        // Only the responses to a force on the mass are checked against the formulas.
        if (!is_force_function(function)) continue;
        const std::string member(entry_of(function).name);
        std::vector<std::string> complex_lines = lines_of(file_contents(path(result_file_name(function, result_form::complex))));
        std::vector<std::string> polar_lines =
            lines_of(file_contents(path(result_file_name(function, result_form::magnitude_phase))));
        // The complex file and the magnitude-phase file of one function must have the same number
        // of lines, so that line i of each is the same frequency.
        ASSERT_EQ(complex_lines.size(), polar_lines.size());
        for (std::size_t i = 1; i < complex_lines.size(); ++i) {
            std::vector<double> c = numbers_of(complex_lines[i]), p = numbers_of(polar_lines[i]);
            complex h = textbook_response(function, static_cast<long double>(i), k, fn, {false, zeta});
            EXPECT_EQ(c[0], static_cast<double>(i));
            EXPECT_TRUE(close_to(c[1], h.real())) << member << " at " << i << " Hz: " << c[1] << " vs " << static_cast<double>(h.real());
            EXPECT_TRUE(close_to(c[2], h.imag())) << member << " at " << i << " Hz: " << c[2] << " vs " << static_cast<double>(h.imag());
            EXPECT_TRUE(close_to(p[1], std::abs(h))) << member << " at " << i << " Hz";
            // The printed phase is the negative of the argument, in degrees.
            long double phase = -std::arg(h) * 180.0L / 3.14159265358979323846264338327950288L;
            // remainder folds the difference into [-180, 180], so a printed -180 still equals a
            // computed +180. A tolerance of 1e-4 degrees is the last printed digit of a phase
            // above 100 degrees.
            EXPECT_NEAR(std::remainder(p[2] - static_cast<double>(phase), 360.0), 0.0, 1e-4) << member << " at " << i;
        }
    }
}

struct count_row {
    const char* answers;
    std::size_t lines;
    const char* first_line;  // of nd_compliance_complex.out, or nullptr
};

TEST_F(in_folder, line_counts_follow_the_stop_rule)
{
    // Each row pairs a set of answers with the line count that every one of the fourteen files
    // must reach. The first line of file 1 is checked only in the rows that give one.
    const count_row rows[] = {
        {"2 2 1 10 1 0.05 1", 82, " 0.000000e+000 1.000000e+000 0.000000e+000 \r\n"},
        {"2 2 1 10 1 0.05 0.3", 268, nullptr},
        {"2 2 1 0.25 1 0.05 0.1", 22, nullptr},
        {"2 2 1 1 1 0.05 8", 3, nullptr},
        {"2 2 1 1 1 0.05 10", 2, nullptr},
        {"2 2 1 0 1 0.05 1", 2, nullptr},
        {"2 2 1 -1 1 0.05 1", 1, nullptr},
        // 0 × ∞ is the default NaN; negating it for the imaginary part clears its sign bit
        {"2 2 1 10 1 0.05 1e400", 2, " -1.#IND00e+000 -1.#IND00e+000 1.#QNAN0e+000 \r\n"},
    };
    for (const count_row& row : rows) {
        // Every run writes into the same folder and replaces the files of the row before it.
        program_run run = this->run(row.answers);
        EXPECT_EQ(run.standard_error, "") << row.answers;
        for (int slot = 1; slot <= 14; ++slot)
            EXPECT_EQ(lines_of(result(slot)).size(), row.lines) << row.answers << " " << result_file_name(slot);
        if (row.first_line) {
            EXPECT_EQ(lines_of(result(1))[0], row.first_line) << row.answers;
        }
    }
    // The +∞ step: ∞ at the second point.
    EXPECT_EQ(lines_of(result(1))[1].substr(0, 15), " 1.#INF00e+000 ");
}

TEST_F(in_folder, earlier_results_are_replaced_whole)
{
    // One earlier file is far longer than the new one and the other far shorter. A run that wrote
    // over them without truncating would leave 'x' bytes after the new lines.
    write_file(result_file_name(1), std::string(100000, 'x'));
    write_file(result_file_name(14), "old\n");
    this->run(typical_answers);
    EXPECT_EQ(lines_of(result(1)).size(), 42u);
    EXPECT_EQ(result(1).find('x'), std::string::npos);
    EXPECT_EQ(lines_of(result(14)).size(), 42u);
}

TEST_F(in_folder, peak_memory_does_not_grow_with_the_grid)
{
#ifdef SDOF_SANITIZED
    GTEST_SKIP() << "the sanitizers' shadow memory says nothing about the program's";
#endif
    // The large grid has about a hundred times the points of the small one. Its peak memory must
    // still stay within 256 KiB of the small run's and under 8 MiB.
    program_run small = this->run("2 1 1 1000 1 0.05 0.01");     // 4028 points
    program_run large = this->run("2 1 1 1000 1 0.05 0.0001");   // 402635 points
    // This confirms that the large run produced its full grid, so the memory figure below belongs
    // to a finished sweep.
    EXPECT_EQ(lines_of(result(14)).size(), 402635u);
    EXPECT_LT(large.peak_memory_kib, 8 * 1024);
    EXPECT_LE(large.peak_memory_kib, small.peak_memory_kib + 256) << small.peak_memory_kib;
}

TEST_F(in_folder, arguments_change_nothing)
{
    // The same answers are given again with unrelated arguments. The transcript and result file 4
    // must come out the same as in the plain run.
    program_run plain = this->run(typical_answers);
    std::string first = result(4);
    run_setup setup{typical_answers, folder};
    setup.arguments = {"--help", "-x", "metric"};
    program_run with_arguments = run_without_terminal(setup);
    EXPECT_EQ(with_arguments.standard_output, plain.standard_output);
    EXPECT_EQ(result(4), first);
}

}  // namespace
