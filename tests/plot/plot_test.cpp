// sdof_frf_plot on the files of real runs, its pictures read back with an XML parser.
#include <algorithm>
#include <csignal>
#include <functional>
#include <optional>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include "plot/curve_thinning.h"
#include "plot/plot_data.h"
#include "plot/result_reading.h"
#include "results/function_catalogue.h"
#include "tests/support/program_runner.h"
#include "tests/support/svg_text_boxes.h"
#include "tests/support/test_support.h"

namespace {

using namespace sdof_frf;
using sdof_frf_test::text_boxes;
using sdof_frf_test::text_faults;
namespace fs = std::filesystem;

// The parts of a finished plot run that these tests read. status stays -1 if it is never set.
struct command_run {
    int status = -1;
    std::string output, error;
    long peak_memory_kib = 0;
};

// Runs the built sdof_frf_plot; with `environment` given, in exactly that environment.
command_run run_plot(const std::vector<std::string>& arguments,
                     const std::optional<std::vector<std::string>>& environment = {},
                     const std::function<void()>& in_child = {})
{
    // The command runs with the system's temporary folder as its working folder, so the tests pass
    // absolute paths. in_child is passed on for the child process, as the SIGCHLD test uses it.
    run_setup setup{"", fs::temp_directory_path().string()};
    setup.in_child = in_child;
    setup.program = sdof_frf_plot_program;
    setup.arguments = arguments;
    setup.environment = environment;
    program_run run = run_without_terminal(setup);
    return {run.exit_status, run.standard_output, run.standard_error, run.peak_memory_kib};
}

class plot_folder : public ::testing::Test {
protected:
    // Each test gets a fresh temporary folder, which is removed when the fixture is destroyed.
    std::string folder = make_temporary_directory();
    ~plot_folder() override { remove_directory(folder); }

    // Runs sdof_frf in the folder with the answers given, making the result files the plots read.
    void run_program(const std::string& answers) { run_without_terminal({answers, folder, false, {}}); }
    std::string path(const std::string& name) const { return folder + "/" + name; }
};

// What one plotted curve drew. left, right, top and bottom start at the opposite infinities, so
// the first vertex sets all four, and a curve with no vertex keeps them infinite. In SVG, y grows
// downward, so top is the smallest y.
struct curve {
    int vertices = 0;
    int pieces = 0;
    int points = 0;  // drawn as point symbols
    std::string stroke;  // the colour of its first line, spaces left out
    double left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;  // of its vertices, in pixels
};

// What the tests need from a parsed picture, filled by a single walk of collect.
struct picture {
    std::vector<std::string> texts;  // every text element, in drawing order
    std::vector<curve> curves;       // one per plotted curve, in drawing order
    // Dashed paths in the colour that natural_frequency_colour matches.
    int natural_frequency_lines = 0;
    std::vector<std::string> dashed_strokes;  // the colours of the other dashed lines, spaces left out
    std::string title;                        // of the document
    double width = 0.0;                       // of the picture
    double smallest_font = INFINITY;          // the smallest font-size any element gives its text
};

// Lets 'rgb(1, 2, 3)' and 'rgb(1,2,3)' compare equal.
std::string without_spaces(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// The characters of a text element, its spans included.
std::string all_text(const tinyxml2::XMLNode* node)
{
    // Concatenates the text nodes below node, depth first, so a label split into spans reads back
    // as one string.
    std::string text;
    for (const tinyxml2::XMLNode* child = node->FirstChild(); child; child = child->NextSibling())
        text += child->ToText() ? child->Value() : all_text(child);
    return text;
}

void add_path(const char* d, curve& c)
{
    // Only absolute M and L commands followed by an x,y pair are counted, and each M starts a new
    // piece. 'M10,20 L30,5 M40,8' gives 3 vertices, 2 pieces, left 10, right 40, top 5 and bottom
    // 20.
    static const std::regex vertex(R"(([ML])\s*(-?[0-9.]+),(-?[0-9.]+))");
    std::string text = d;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), vertex); it != std::sregex_iterator(); ++it) {
        ++c.vertices;
        c.pieces += (*it)[1] == "M";
        double x = std::stod((*it)[2]), y = std::stod((*it)[3]);
        c.left = std::min(c.left, x);
        c.right = std::max(c.right, x);
        c.top = std::min(c.top, y);
        c.bottom = std::max(c.bottom, y);
    }
}

void collect(const tinyxml2::XMLElement* element, picture& found)
{
    // Walks the siblings from element onwards and recurses into each one's children, so elements
    // are met in document order.
    static const std::regex natural_frequency_colour(R"(rgb\(\s*192,\s*57,\s*43\))");
    for (; element; element = element->NextSiblingElement()) {
        const std::string name = element->Name();
        const char* id = element->Attribute("id");
        const char* stroke = element->Attribute("stroke");
        // A dashed path in the natural frequency's colour is counted. Gray dashed paths are passed
        // over, and every other dashed colour is kept for the comparison tests.
        if (name == "path" && stroke && element->Attribute("stroke-dasharray")) {
            if (std::regex_match(stroke, natural_frequency_colour))
                ++found.natural_frequency_lines;
            else if (std::string(stroke) != "gray")
                found.dashed_strokes.push_back(without_spaces(stroke));
        }
        // Each gnuplot_plot_ group is one plotted curve, and its subtree is searched with an
        // explicit stack. The stack pops the last child first, so the stroke kept is that of the
        // first stroked path met in that order. The group is still recursed into below, so dashed
        // lines and texts inside it are collected too.
        if (name == "g" && id && std::string(id).starts_with("gnuplot_plot_")) {
            curve c;
            std::vector<const tinyxml2::XMLElement*> pending{element};
            while (!pending.empty()) {
                const tinyxml2::XMLElement* node = pending.back();
                pending.pop_back();
                // Only paths with a d attribute add vertices.
                if (std::string(node->Name()) == "path" && node->Attribute("d")) {
                    add_path(node->Attribute("d"), c);
                    if (c.stroke.empty() && node->Attribute("stroke")) c.stroke = without_spaces(node->Attribute("stroke"));
                }
                // Each use element is one point symbol.
                if (std::string(node->Name()) == "use") ++c.points;
                for (auto* child = node->FirstChildElement(); child; child = child->NextSiblingElement())
                    pending.push_back(child);
            }
            // Every group yields a curve, even one without a path, so curve indices follow the
            // groups one for one.
            found.curves.push_back(c);
        }
        // Any element may set a font-size, and the smallest over the whole picture is kept.
        if (const char* size = element->Attribute("font-size")) found.smallest_font = std::min(found.smallest_font, std::stod(size));
        // A text element is recorded whole, spans included, and is not descended into, so its
        // spans never appear as texts of their own.
        if (name == "text") {
            found.texts.push_back(all_text(element));
            continue;
        }
        // The first title with text, in document order, is taken as the document's title. Later
        // titles are ignored.
        if (name == "title" && found.title.empty() && element->GetText()) found.title = element->GetText();
        collect(element->FirstChildElement(), found);
    }
}

picture read_picture(const std::string& path)
{
    tinyxml2::XMLDocument document;
    // A picture that fails to parse records a failure here. The checks that follow then fail on
    // its empty lists.
    EXPECT_EQ(document.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS) << path;
    picture found;
    // A document that failed to load may have no root, and then the picture stays empty.
    if (document.RootElement()) {
        // "dynamic" pictures give their size as the view box: "0 0 width height".
        if (const char* box = document.RootElement()->Attribute("viewBox")) {
            std::istringstream numbers(box);
            double x = 0.0, y = 0.0;
            // For a viewBox of '0 0 1200 700' the first two numbers are skipped and width becomes
            // 1200.
            numbers >> x >> y >> found.width;
        }
        // The root itself is walked too, so its own font-size and all its children count.
        collect(document.RootElement(), found);
    }
    return found;
}

std::vector<std::string> panel_titles(const picture& found)
{
    // The whole text must match. 'Compliance: magnitude' matches, while an axis label such as
    // 'magnitude (m/N)' does not, because no title stands before ': '.
    static const std::regex panel_title(".*: (magnitude|amplitude|phase|phase, unwrapped|Nyquist plot)");
    std::vector<std::string> titles;
    for (const std::string& text : found.texts)
        if (std::regex_match(text, panel_title)) titles.push_back(text);
    return titles;
}

std::vector<std::string> expected_panel_titles()
{
    // Each force function's magnitude and phase, in catalogue order, make 14 titles. The tests
    // also use this list to name curve i, since each panel holds one curve in that order.
    std::vector<std::string> titles;
    for (transfer_function each : all_transfer_functions) {
        if (!is_force_function(each)) continue;
        const transfer_function_entry& function = entry_of(each);
        titles.push_back(std::string(function.title) + ": magnitude");
        titles.push_back(std::string(function.title) + ": phase");
    }
    // The Nyquist plot comes last.
    titles.push_back("Compliance: Nyquist plot");
    return titles;
}

long count_of(const std::vector<std::string>& texts, const std::string& text)
{
    // Counts exact matches only, so a label with extra spaces or a unit does not count.
    return std::count(texts.begin(), texts.end(), text);
}

// Binary mode keeps the CR LF of result lines exactly as given.
void write_text(const std::string& file, const std::string& content) { std::ofstream(file, std::ios::binary) << content; }

// Line `number` (from 1) of a result file replaced by `line`.
void replace_line(const std::string& file, int number, const std::string& line)
{
    std::string content = file_contents(file);
    std::size_t start = 0;
    // Skips number − 1 line ends: for number 3, start lands just past the second '\n'.
    for (int i = 1; i < number; ++i) start = content.find('\n', start) + 1;
    // Replaces the line through its own '\n', so the new line must bring its own line end.
    content.replace(start, content.find('\n', start) + 1 - start, line);
    write_text(file, content);
}

TEST_F(plot_folder, seven_bode_pairs_and_a_nyquist_plot_one_curve_each_with_gaps_at_zero_hertz)
{
    // A 1 Hz grid of 42 lines, from 0 to 41 Hz.
    run_program("2 1 1 1000 1 0.05 1");
    command_run plot = run_plot({"--units", "metric", folder});
    ASSERT_EQ(plot.status, 0) << plot.error;
    EXPECT_EQ(plot.error, "");
    // On success, the picture's path and a newline are all that goes to standard output.
    EXPECT_EQ(plot.output, path("sdof_frf_plots.svg") + "\n");
    picture found = read_picture(path("sdof_frf_plots.svg"));
    EXPECT_EQ(panel_titles(found), expected_panel_titles());

    // 42 grid points. Undefined at 0 Hz: mechanical impedance and apparent mass (0/0); zero
    // there, so neither a magnitude a logarithmic axis can show nor a phase: mobility and
    // accelerance.
    const int expected_vertices[15] = {42, 42, 42, 42, 42, 42, 41, 41, 41, 41, 41, 41, 41, 41, 42};
    // Fifteen curves, one per panel, in the order of expected_panel_titles. Indices 6 to 13 are
    // the magnitude and phase of the four functions that lose their 0 Hz point.
    ASSERT_EQ(found.curves.size(), 15u);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(found.curves[i].vertices, expected_vertices[i]) << expected_panel_titles()[i];
        // Every curve is a single piece: a missing first point shortens a curve without breaking
        // it.
        EXPECT_EQ(found.curves[i].pieces, 1) << expected_panel_titles()[i];
    }
    // Only the mechanical impedance's magnitude is in N/(m/s).
    EXPECT_EQ(count_of(found.texts, "magnitude (N/(m/s))"), 1);
    // The heading gives fn = sqrt(1000)/2π ≈ 5.033 Hz and ζ, and says what the dashed line is.
    EXPECT_EQ(count_of(found.texts, "sdof_frf: frequency response functions (fn 5.033 Hz, ζ 0.05; fn dashed)"), 1);
    EXPECT_EQ(found.natural_frequency_lines, 14);  // in every Bode panel, where it lies inside
    // No panel is left empty.
    EXPECT_EQ(count_of(found.texts, "no finite values"), 0);
}

TEST_F(plot_folder, labels_follow_the_units_option_and_name_the_quantity_without_it)
{
    run_program("1 1 386 1000 1 0.05 1");
    // --units=english is accepted as well as --units english. This picture also uses a logarithmic
    // frequency axis.
    ASSERT_EQ(run_plot({"--units=english", "--log-frequency", "--output", path("english.svg"), folder}).status, 0);
    picture english = read_picture(path("english.svg"));
    EXPECT_EQ(count_of(english.texts, "magnitude (in/lbf)"), 1);
    // Without --units, the seven magnitude axes say only 'magnitude'.
    ASSERT_EQ(run_plot({folder}).status, 0);
    picture plain = read_picture(path("sdof_frf_plots.svg"));
    EXPECT_EQ(count_of(plain.texts, "magnitude"), 7);
    EXPECT_EQ(count_of(plain.texts, "magnitude (in/lbf)"), 0);
    // On a logarithmic frequency axis the 0 Hz point is left out of every curve.
    ASSERT_EQ(english.curves.size(), 15u);
    // The first curve keeps 41 of the 42 points on the logarithmic axis.
    EXPECT_EQ(english.curves[0].vertices, 41);
}

TEST_F(plot_folder, a_gap_inside_a_curve_splits_it)
{
    // Exact resonance without damping is 0/0 in the middle of the compliance: its curve breaks in two.
    run_program("2 2 1 10 1 0 1");
    ASSERT_EQ(run_plot({folder}).status, 0);
    picture found = read_picture(path("sdof_frf_plots.svg"));
    ASSERT_EQ(found.curves.size(), 15u);
    // Index 2 is the compliance magnitude, after the two panels of the non-dimensional compliance.
    // The undefined point is left out and the curve resumes with a new M, which makes two pieces.
    EXPECT_EQ(found.curves[2].pieces, 2);  // compliance magnitude
    EXPECT_EQ(found.curves[2].vertices, 81);
}

// Each way the command can fail: its exit status, its one line on standard error, nothing on
// standard output, and an earlier picture byte for byte as it was, with no file left behind.
struct failure_row {
    const char* what;
    void (*prepare)(const std::string& folder);  // after a typical run and an earlier picture
    std::vector<std::string> arguments;          // "@" stands for the folder
    int status;
    const char* message;                         // a regular expression for the first line
    bool fake_gnuplot = false;                   // a gnuplot that fails, on the search path
};

const char* const earlier_picture = "<svg>an earlier picture</svg>\n";

void no_change(const std::string&) {}

TEST_F(plot_folder, every_failure_says_why_in_one_line_and_keeps_the_earlier_picture)
{
    const failure_row rows[] = {
        {"a missing file", [](const std::string& f) { fs::remove(f + "/mobility_complex.out"); }, {"@"}, 1,
         "sdof_frf_plot: .*/mobility_complex.out: cannot be read: No such file or directory"},
        {"a malformed line", [](const std::string& f) { replace_line(f + "/accelerance_complex.out", 2, " 1.0 \r\n"); },
         {"@"}, 1, R"(sdof_frf_plot: .*/accelerance_complex.out, line 2: not a result line: " 1.0 ")"},
        {"a number with two exponent digits",
         [](const std::string& f) {
             // The program writes three exponent digits, so 'e+00' with two digits is not a result
             // line.
             replace_line(f + "/dynamic_stiffness_complex.out", 1, " 0.000000e+00 1.000000e+003 0.000000e+000 \r\n");
         },
         {"@"}, 1, "sdof_frf_plot: .*/dynamic_stiffness_complex.out, line 1: not a result line: .*"},
        {"a negative zero, which the program never writes",
         [](const std::string& f) {
             replace_line(f + "/mobility_complex.out", 3, " 2.000000e+000 -0.000000e+000 1.000000e+000 \r\n");
         },
         {"@"}, 1, "sdof_frf_plot: .*/mobility_complex.out, line 3: not a result line: .*"},
        {"files of unequal length",
         [](const std::string& f) {
             std::string file = f + "/apparent_mass_magnitude_phase.out";
             std::string content = file_contents(file);
             // size − 2 skips the final '\n', so rfind finds the end of the second-last line and
             // the cut drops exactly the last line. That leaves 41 lines against the others' 42.
             write_text(file, content.substr(0, content.rfind('\n', content.size() - 2) + 1));
         },
         {"@"}, 1,
         "sdof_frf_plot: .*/apparent_mass_magnitude_phase.out has 41 lines, .*/nd_compliance_complex.out has 42: the "
         "files are not from one run"},
        {"a longer file",
         [](const std::string& f) {
             // Appending one line makes 43.
             std::ofstream(f + "/mobility_complex.out", std::ios::binary | std::ios::app)
                 << " 4.200000e+001 1.000000e+000 1.000000e+000 \r\n";
         },
         {"@"}, 1, "sdof_frf_plot: .*/mobility_complex.out has 43 lines, .*/nd_compliance_complex.out has 42: .*"},
        {"differing frequencies",
         [](const std::string& f) {
             replace_line(f + "/compliance_complex.out", 5, " 4.500000e+000 1.000000e+000 1.000000e+000 \r\n");
         },
         {"@"}, 1,
         "sdof_frf_plot: .*/compliance_complex.out, line 5: its frequency differs from .*/nd_compliance_complex.out: .*"},
        {"an empty file", [](const std::string& f) { write_text(f + "/nd_compliance_complex.out", ""); }, {"@"}, 1,
         "sdof_frf_plot: .*/nd_compliance_complex.out: holds no result line"},
        {"a folder named like a result file",
         [](const std::string& f) {
             // A folder stands in the result file's place, and reading it fails with 'is a
             // directory'.
             fs::remove(f + "/compliance_complex.out");
             fs::create_directory(f + "/compliance_complex.out");
         },
         {"@"}, 1, "sdof_frf_plot: .*/compliance_complex.out: is a directory"},
        {"terminal control bytes and a NUL in a bad line",
         [](const std::string& f) {
             // The length of 20 keeps the NUL and the bytes after it, which a C string would cut
             // off. The expected message shows each control byte and the NUL as \xHH, so none of
             // them reaches the terminal raw.
             replace_line(f + "/mobility_complex.out", 7, std::string(" \x1b]0;owned\x07\x1b[2J\0x \r\n", 20));
         },
         {"@"}, 1, R"(sdof_frf_plot: .*/mobility_complex.out, line 7: not a result line: " \\x1b\]0;owned\\x07\\x1b\[2J\\x00x ")"},
        {"an output in a folder that does not exist", no_change, {"--output", "/no/such/folder/x.svg", "@"}, 1,
         "sdof_frf_plot: cannot write the picture /no/such/folder/x.svg: No such file or directory"},
        {"an output that is a folder", no_change, {"--output", "@", "@"}, 2,
         "sdof_frf_plot: cannot write the picture to .*: it is a folder"},
        {"an output that is a result file", no_change, {"--output", "@/compliance_complex.out", "@"}, 2,
         "sdof_frf_plot: --output .*/compliance_complex.out names the result file compliance_complex.out, which the "
         "picture would overwrite"},
        {"--output without a value", no_change, {"@", "--output"}, 2, "sdof_frf_plot: --output needs a value"},
        {"--output with an empty value", no_change, {"--output", "", "@"}, 2, "sdof_frf_plot: --output needs a value"},
        {"an unknown option", no_change, {"--colour", "@"}, 2, R"(sdof_frf_plot: unknown option "--colour")"},
        {"a units value it does not know", no_change, {"--units", "imperial", "@"}, 2,
         R"(sdof_frf_plot: --units takes english or metric, not "imperial")"},
        {"gnuplot failing, with its own chatter", no_change, {"@"}, 1,
         R"(sdof_frf_plot: gnuplot failed to draw the picture: x range is invalid \\x1b\[2J)", true},
    };
    for (const failure_row& row : rows) {
        // Every row starts from a fresh folder: a typical run, then an earlier picture, then the
        // row's change. No row sees another row's damage.
        remove_directory(folder);
        fs::create_directory(folder);
        run_program("2 1 1 1000 1 0.05 1");
        // The earlier picture is in place before the row's change, so every failure must leave it
        // as it was.
        write_text(path("sdof_frf_plots.svg"), earlier_picture);
        row.prepare(folder);
        std::vector<std::string> arguments;
        // An argument starting with '@' has that sign replaced by the folder, so
        // '@/compliance_complex.out' names a file inside it.
        for (const std::string& argument : row.arguments) {
            std::string resolved = argument;
            if (resolved.starts_with("@")) resolved = folder + resolved.substr(1);
            arguments.push_back(resolved);
        }
        // No environment is given unless the row asks for the failing gnuplot.
        std::optional<std::vector<std::string>> environment;
        if (row.fake_gnuplot) {
            // Talks on both outputs, with terminal control bytes, and fails as gnuplot does.
            fs::create_directory(path("bin"));
            write_text(path("bin/gnuplot"),
                       "#!/bin/sh\ncat > /dev/null\necho 'gnuplot> plot $x'\n"
                       "printf '         ^\\n\"-\" line 7: x range is invalid \\033[2J\\n' >&2\nexit 1\n");
            // Only the owner may run the script.
            fs::permissions(path("bin/gnuplot"), fs::perms::owner_all);
            // PATH puts the script's folder first, so it is found before any installed gnuplot.
            environment = std::vector<std::string>{"PATH=" + path("bin") + ":/usr/bin:/bin"};
        }
        command_run plot = run_plot(arguments, environment);
        EXPECT_EQ(plot.status, row.status) << row.what;
        EXPECT_EQ(plot.output, "") << row.what;
        // Only the first line is matched against the row's pattern. A refusal with status 2 may
        // add more lines, but a failure with status 1 may not.
        std::string first_line = plot.error.substr(0, plot.error.find('\n'));
        EXPECT_TRUE(std::regex_match(first_line, std::regex(row.message))) << row.what << ": " << plot.error;
        if (row.status == 1) {
            EXPECT_EQ(plot.error, first_line + "\n") << row.what;  // one line, no more
        }
        // Whatever failed, the earlier picture is unchanged and no .tmp file remains in the
        // folder.
        EXPECT_EQ(file_contents(path("sdof_frf_plots.svg")), earlier_picture) << row.what;
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_FALSE(entry.path().extension() == ".tmp") << row.what << ": " << entry.path();
    }
}

TEST_F(plot_folder, a_missing_gnuplot_is_named_with_the_package_to_install)
{
    run_program("2 1 1 1000 1 0.05 1");
    // With PATH pointing nowhere, gnuplot cannot be started. The message gives the reason and the
    // package to install, and no picture appears.
    command_run without = run_plot({folder}, std::vector<std::string>{"PATH=/nonexistent"});
    EXPECT_EQ(without.status, 1);
    EXPECT_EQ(without.error, "sdof_frf_plot: cannot run gnuplot: No such file or directory (install the gnuplot-nox package)\n");
    EXPECT_FALSE(fs::exists(path("sdof_frf_plots.svg")));
}

TEST_F(plot_folder, help_names_every_option)
{
    command_run help = run_plot({"--help"});
    EXPECT_EQ(help.status, 0);
    // Each fragment must appear somewhere in the help text.
    for (const char* word : {"--units english|metric", "--log-frequency", "--output FILE", "Nyquist", "RUN", "Exit status"})
        EXPECT_NE(help.output.find(word), std::string::npos) << word;
}

// Result files that are valid but hold few or extreme values: each draws, says which panels
// have nothing to show, and leaves standard error empty.
struct valid_run_row {
    const char* answers;
    const char* what;
    bool log_frequency;
    long empty_panels;  // "no finite values"
    long point_panels;  // a single point, drawn as a point
};

TEST_F(plot_folder, every_valid_set_of_result_files_draws)
{
    // Each row gives the answers for sdof_frf, whether the axis is logarithmic, how many panels
    // say 'no finite values' and how many draw a single point. Two points at 0 and 100 Hz leave
    // the 8 panels of the four functions without a 0 Hz value with one point each. Dropping 0 Hz
    // on a logarithmic axis leaves every one of the 14 Bode panels with a single point.
    const valid_run_row rows[] = {
        {"2 1 1 1000 1 0.05 100", "two points, one of them at 0 Hz", false, 0, 8},
        {"2 1 1 1000 1 0.05 100", "two points, the one at 0 Hz left out", true, 0, 14},
        {"2 1 1 1000 1 0.05 1e999", "a step of infinity: NaN, then infinity", false, 15, 0},
        {"2 1 1e308 1 1 0.05 1", "a mass of 1e308", false, 12, 3},
        {"2 2 1 10 2 0 1", "a Q of 0: an infinite damping ratio", true, 12, 0},
        {"2 2 1 -1 1 0.05 1", "one line", false, 8, 7},
        {"2 2 1 1e300 1 0.05 1e299", "frequencies near the top of the range", true, 13, 0},
    };
    for (const valid_run_row& row : rows) {
        remove_directory(folder);
        fs::create_directory(folder);
        run_program(row.answers);
        std::vector<std::string> arguments = {"--units", "metric", folder};
        // --log-frequency is put first, before --units.
        if (row.log_frequency) arguments.insert(arguments.begin(), "--log-frequency");
        command_run plot = run_plot(arguments);
        std::string what = std::string(row.what) + (row.log_frequency ? ", logarithmic" : "");
        ASSERT_EQ(plot.status, 0) << what << ": " << plot.error;
        EXPECT_EQ(plot.error, "") << what;
        picture found = read_picture(path("sdof_frf_plots.svg"));
        EXPECT_EQ(panel_titles(found), expected_panel_titles()) << what;
        EXPECT_EQ(count_of(found.texts, "no finite values"), row.empty_panels) << what;
        // A single-point curve is one drawn as exactly one point symbol.
        EXPECT_EQ(std::count_if(found.curves.begin(), found.curves.end(), [](const curve& c) { return c.points == 1; }),
                  row.point_panels)
            << what;
    }
}

TEST_F(plot_folder, the_same_picture_in_any_locale_without_a_word_from_gnuplot)
{
    // A 0.1 Hz grid. The picture drawn in the test's own environment is the reference.
    run_program("2 1 1 1000 1 0.05 0.1");
    ASSERT_EQ(run_plot({"--output", path("default.svg"), folder}).status, 0);
    // PATH is carried into each environment so that gnuplot can still be found.
    const std::string path_variable = std::string("PATH=") + std::getenv("PATH");
    // The C locale, no locale variables at all, and a German locale, which writes decimals with a
    // comma. Each picture must equal the reference byte for byte, with nothing on standard error.
    for (const std::vector<std::string>& environment :
         {std::vector<std::string>{path_variable, "LC_ALL=C"}, std::vector<std::string>{path_variable},
          std::vector<std::string>{path_variable, "LC_ALL=de_DE.UTF-8", "LANG=de_DE.UTF-8"}}) {
        command_run plot = run_plot({"--output", path("other.svg"), folder}, environment);
        EXPECT_EQ(plot.status, 0) << environment.back();
        EXPECT_EQ(plot.error, "") << environment.back();
        EXPECT_TRUE(file_contents(path("other.svg")) == file_contents(path("default.svg"))) << environment.back();
    }
}

TEST_F(plot_folder, readable_axes_decade_labels_an_equal_scale_nyquist_plot_and_the_marker_inside)
{
    run_program("2 1 1 1000 1 0.05 0.001");  // 40,266 points, from 0.001 Hz on a logarithmic axis
    ASSERT_EQ(run_plot({"--log-frequency", folder}).status, 0);
    picture found = read_picture(path("sdof_frf_plots.svg"));
    // Decade labels as short as they can be: never "0.001000".
    for (const char* label : {"0.001", "0.01", "0.1", "1", "10"}) EXPECT_GE(count_of(found.texts, label), 14) << label;
    // No text may be a number ending in a zero after its decimal point: '0.0010' and '1.0' would
    // both match.
    for (const std::string& text : found.texts) EXPECT_FALSE(std::regex_match(text, std::regex(R"(\d+\.\d*0)"))) << text;
    // The compliance's Nyquist plot is a circle: as wide as it is high on the page.
    ASSERT_EQ(found.curves.size(), 15u);
    const curve& nyquist = found.curves[14];
    // The width of its drawn extent over its height, in pixels, must be within 5% of 1.
    EXPECT_NEAR((nyquist.right - nyquist.left) / (nyquist.bottom - nyquist.top), 1.0, 0.05);
    EXPECT_EQ(found.natural_frequency_lines, 14);

    // With two points on a logarithmic axis (100 Hz only) the natural frequency lies outside
    // every panel and is not drawn over the labels.
    remove_directory(folder);
    fs::create_directory(folder);
    run_program("2 1 1 1000 1 0.05 100");
    ASSERT_EQ(run_plot({"--log-frequency", folder}).status, 0);
    // fn ≈ 5.03 Hz lies below 100 Hz, the only frequency plotted, so no natural frequency line is
    // drawn.
    EXPECT_EQ(read_picture(path("sdof_frf_plots.svg")).natural_frequency_lines, 0);
}

TEST_F(plot_folder, a_fine_grid_is_thinned_as_it_streams_in_flat_memory)
{
    run_program("2 1 1 1000 1 0.05 0.0001");  // 402,635 points: 14 files of 18 MB
    command_run plot = run_plot({folder});
    ASSERT_EQ(plot.status, 0) << plot.error;
    picture found = read_picture(path("sdof_frf_plots.svg"));
    ASSERT_EQ(found.curves.size(), 15u);
    // At most the points the thinning keeps (gnuplot merges points that land on one pixel, so
    // the Nyquist plot's square keeps fewer), far fewer than the 402,635 of the files, and
    // enough to draw the curve.
    for (const curve& c : found.curves) {
        // The bounds apply to all fifteen curves, the Nyquist plot included.
        EXPECT_GE(c.vertices, 800);
        EXPECT_LE(c.vertices, static_cast<int>(plot_buckets * 16 + 1));
    }
    // The SVG must stay under 4 MB although the result files are far larger.
    EXPECT_LT(fs::file_size(path("sdof_frf_plots.svg")), 4000000u);
#ifndef SDOF_SANITIZED
    EXPECT_LT(plot.peak_memory_kib, 64 * 1024);
#endif
    // Three such runs in one picture: read one after another, in memory no larger.
    command_run three = run_plot({"--output", path("three.svg"), folder, folder, folder});
    // The same folder three times. The folders are read one after another, so peak memory must
    // stay within the same bound as for one.
    ASSERT_EQ(three.status, 0) << three.error;
    EXPECT_EQ(read_picture(path("three.svg")).curves.size(), 3u * 15 + 1 + 3);  // and the legend's
#ifndef SDOF_SANITIZED
    EXPECT_LT(three.peak_memory_kib, 64 * 1024);
#endif
}

// A gnuplot that fails without a word, in a folder of its own put first on the search path.
std::vector<std::string> with_silently_failing_gnuplot(const std::string& bin)
{
    fs::create_directory(bin);
    // The script reads all of its input and exits with 1 without writing anything.
    write_text(bin + "/gnuplot", "#!/bin/sh\ncat > /dev/null\nexit 1\n");
    fs::permissions(bin + "/gnuplot", fs::perms::owner_all);
    // Only the script's folder and the two system folders are searched.
    return {"PATH=" + bin + ":/usr/bin:/bin"};
}

TEST_F(plot_folder, a_failing_gnuplot_is_a_failure_also_when_sigchld_is_ignored)
{
    // Some service managers and shells start programs with SIGCHLD ignored: the child is then
    // reaped by the system, and its status must not be taken for success.
    run_program("2 1 1 1000 1 0.05 1");
    write_text(path("sdof_frf_plots.svg"), earlier_picture);
    // The lambda runs in the child, and an ignored SIGCHLD stays ignored across exec, so the plot
    // runs with it ignored. The silent gnuplot must still give status 1, the generic message, no
    // output and an unchanged earlier picture.
    command_run plot = run_plot({folder}, with_silently_failing_gnuplot(path("bin")), [] { signal(SIGCHLD, SIG_IGN); });
    EXPECT_EQ(plot.status, 1);
    EXPECT_EQ(plot.error, "sdof_frf_plot: gnuplot failed to draw the picture\n");
    EXPECT_EQ(plot.output, "");
    EXPECT_EQ(file_contents(path("sdof_frf_plots.svg")), earlier_picture);
}

TEST_F(plot_folder, the_files_of_a_run_still_sweeping_are_not_drawn)
{
    held_run running({"2 1 1 1000 1 0.05 0.01", folder}, path("apparent_mass_magnitude_phase.out"));
    // The run is held mid-sweep. The plot starts only once the first result file has content, so
    // it meets files still being written.
    ASSERT_TRUE(eventually([&] { return !file_contents(path("nd_compliance_complex.out")).empty(); }));
    command_run plot = run_plot({folder});
    EXPECT_EQ(plot.status, 1);
    EXPECT_EQ(plot.error,
              "sdof_frf_plot: " + path("nd_compliance_complex.out") + ": still being written by a running sdof_frf\n");
    EXPECT_EQ(plot.output, "");
    EXPECT_FALSE(fs::exists(path("sdof_frf_plots.svg")));
    std::string streamed;
    // Once released, the run finishes and exits with 255, as runs without a terminal do.
    EXPECT_EQ(running.release(streamed).exit_status, 255);
}

TEST_F(plot_folder, a_folder_named_in_utf8_is_printed_as_it_stands)
{
    // A folder name made of non-ASCII UTF-8 bytes and a space. The printed path must carry the
    // same bytes.
    const std::string named = path("M\xc3\xbcller \xe6\x8c\xaf\xe5\x8b\x95");
    fs::create_directory(named);
    // The run is made directly in that folder.
    run_without_terminal({"2 1 1 1000 1 0.05 1", named});
    command_run plot = run_plot({named});
    ASSERT_EQ(plot.status, 0) << plot.error;
    EXPECT_EQ(plot.output, named + "/sdof_frf_plots.svg\n");
    // The printed path, without its newline, must name the picture on disk.
    EXPECT_TRUE(fs::exists(plot.output.substr(0, plot.output.size() - 1)));
}

// Comparisons: several runs, each written by sdof_frf_run into a folder of its own.
class comparison : public plot_folder {
protected:
    // Runs sdof_frf_run in metric units into the folder named, with options split on spaces, so a
    // value containing a space cannot be passed this way. Returns the run's folder.
    std::string make_run(const std::string& name, const std::string& options)
    {
        const std::string run = path(name);
        run_setup setup{"", folder};
        setup.program = sdof_frf_run_program;
        std::istringstream words("--units metric --quiet --folder " + run + " " + options);
        for (std::string word; words >> word;) setup.arguments.push_back(word);
        EXPECT_EQ(run_without_terminal(setup).exit_status, 0) << options;
        return run;
    }
    // The curves of the fifteen panels, the legend's entries left out.
    static std::vector<curve> panel_curves(const picture& found, std::size_t runs)
    {
        // The first 15 × runs curves belong to the panels, with the runs grouped within each
        // panel. The legend's sample curves follow them. min keeps a short picture from being read
        // past its end.
        return {found.curves.begin(), found.curves.begin() + static_cast<long>(std::min(found.curves.size(), 15 * runs))};
    }
};

TEST_F(comparison, three_runs_overlay_in_every_panel_each_in_its_colour_and_named_in_the_legend)
{
    std::vector<std::string> folders;
    // Three runs that differ only in ζ, so the curves within every panel differ.
    for (const char* zeta : {"0.02", "0.1", "0.3"})
        folders.push_back(make_run(std::string("zeta_") + zeta, std::string("--mass 1 --stiffness 1000 --step 0.1 --damping-ratio ") + zeta));
    command_run plot = run_plot({"--units", "metric", "--output", path("compared.svg"), folders[0], folders[1], folders[2]});
    ASSERT_EQ(plot.status, 0) << plot.error;
    EXPECT_EQ(plot.error, "");
    EXPECT_EQ(plot.output, path("compared.svg") + "\n");
    picture found = read_picture(path("compared.svg"));
    EXPECT_EQ(panel_titles(found), expected_panel_titles());
    // Three curves in every panel, one of each colour, all of them drawn whole.
    const std::vector<curve> curves = panel_curves(found, 3);
    ASSERT_EQ(curves.size(), 45u);
    std::set<std::string> colours;
    for (std::size_t panel = 0; panel < 15; ++panel) {
        std::set<std::string> in_panel;
        for (std::size_t run = 0; run < 3; ++run) {
            // Curves run panel by panel, and each panel's runs follow in folder order: curve
            // 3·panel + run.
            const curve& c = curves[3 * panel + run];
            EXPECT_GE(c.vertices, 80) << expected_panel_titles()[panel] << ", run " << run;
            in_panel.insert(c.stroke);
            colours.insert(c.stroke);
        }
        // Three colours in every panel and three in all, so each run keeps one colour throughout
        // the picture.
        EXPECT_EQ(in_panel.size(), 3u) << expected_panel_titles()[panel];
    }
    EXPECT_EQ(colours.size(), 3u);
    // The legend names every folder with what its files imply; the title what all share.
    for (const std::string& entry : {folders[0] + ": fn 5.033 Hz, ζ 0.02", folders[1] + ": fn 5.033 Hz, ζ 0.1",
                                     folders[2] + ": fn 5.033 Hz, ζ 0.3"})
        EXPECT_EQ(count_of(found.texts, entry), 1) << entry;
    // The heading names what the runs share, here the natural frequency. ζ differs and is left to
    // the legend.
    EXPECT_EQ(count_of(found.texts, "sdof_frf: frequency response functions of 3 runs, all with natural frequency 5.033 Hz"), 1);
    // The document's title lists the folders in the order given.
    EXPECT_EQ(found.title, "sdof_frf_plot: " + folders[0] + ", " + folders[1] + ", " + folders[2]);
    // Each run's natural frequency dashed in its colour, in every Bode panel.
    for (const std::string& colour : colours)
        EXPECT_EQ(std::count(found.dashed_strokes.begin(), found.dashed_strokes.end(), colour), 14) << colour;
}

TEST_F(comparison, runs_of_different_grids_share_one_frequency_axis)
{
    const std::string coarse = make_run("coarse", "--mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1");  // 42 points to 41 Hz
    // fine has four times the stiffness on the same mass, so fn doubles: sqrt(4000)/2π ≈ 10.07 Hz,
    // the value its legend shows.
    const std::string fine = make_run("fine", "--mass 1 --stiffness 4000 --damping-ratio 0.05 --step 0.25");  // 324 points to 80.75 Hz
    for (bool logarithmic : {false, true}) {
        std::vector<std::string> arguments = {"--output", path("grids.svg"), coarse, fine};
        if (logarithmic) arguments.insert(arguments.begin(), "--log-frequency");
        command_run plot = run_plot(arguments);
        ASSERT_EQ(plot.status, 0) << plot.error;
        picture found = read_picture(path("grids.svg"));
        const std::vector<curve> curves = panel_curves(found, 2);
        ASSERT_EQ(curves.size(), 30u);
        // Non-dimensional compliance: every point of each run; the coarse run ends half way.
        EXPECT_EQ(curves[0].vertices, logarithmic ? 41 : 42);
        // On the logarithmic axis each run loses its 0 Hz point.
        EXPECT_EQ(curves[1].vertices, logarithmic ? 323 : 324);
        // Both runs share one frequency axis, so the coarse run, which ends at 41 Hz, stops more
        // than 10 pixels left of the fine run's 80.75 Hz.
        EXPECT_LT(curves[0].right, curves[1].right - 10);
        // The coarse run may be named by its short name or by its full path, but exactly once.
        EXPECT_EQ(count_of(found.texts, "coarse: fn 5.033 Hz, ζ 0.05") + count_of(found.texts, coarse + ": fn 5.033 Hz, ζ 0.05"), 1);
        EXPECT_EQ(count_of(found.texts, fine + ": fn 10.07 Hz, ζ 0.05"), 1);
    }
}

TEST_F(comparison, a_folder_that_cannot_be_read_is_named_and_no_picture_is_written)
{
    const std::string first = make_run("first", "--mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1");
    const std::string broken = make_run("broken", "--mass 1 --stiffness 1000 --damping-ratio 0.1 --step 1");
    const std::string last = make_run("last", "--mass 1 --stiffness 1000 --damping-ratio 0.3 --step 1");
    // The middle folder lacks one file. The error names that file, and the earlier compared.svg
    // stays as it was.
    fs::remove(broken + "/mobility_magnitude_phase.out");
    write_text(path("compared.svg"), earlier_picture);
    command_run plot = run_plot({"--output", path("compared.svg"), first, broken, last});
    EXPECT_EQ(plot.status, 1);
    EXPECT_EQ(plot.error, "sdof_frf_plot: " + broken + "/mobility_magnitude_phase.out: cannot be read: No such file or directory\n");
    EXPECT_EQ(plot.output, "");
    EXPECT_EQ(file_contents(path("compared.svg")), earlier_picture);
}

TEST_F(comparison, more_than_eight_folders_are_refused)
{
    // Nine copies of one folder are enough to pass the limit of eight.
    std::vector<std::string> arguments(9, folder);
    command_run plot = run_plot(arguments);
    EXPECT_EQ(plot.status, 2);
    // starts_with, because more lines may follow the refusal.
    EXPECT_TRUE(plot.error.starts_with("sdof_frf_plot: at most 8 folders can be compared in one picture, not 9\n")) << plot.error;
    EXPECT_FALSE(fs::exists(path("sdof_frf_plots.svg")));
}

TEST_F(comparison, two_folders_draw_into_the_current_folder_by_default)
{
    const std::string first = make_run("first", "--mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1");
    const std::string second = make_run("second", "--mass 2 --stiffness 1000 --damping-ratio 0.05 --step 1");
    run_setup setup{"", folder};
    setup.program = sdof_frf_plot_program;
    // Relative folder names, resolved in the working folder. The picture goes there too, and its
    // relative name is printed.
    setup.arguments = {"first", "second"};
    program_run plot = run_without_terminal(setup);
    ASSERT_EQ(plot.exit_status, 0) << plot.standard_error;
    EXPECT_EQ(plot.standard_output, "sdof_frf_plots.svg\n");
    picture found = read_picture(path("sdof_frf_plots.svg"));
    // The masses differ and so do the natural frequencies, so only ζ is shared and named in the
    // heading.
    EXPECT_EQ(count_of(found.texts, "sdof_frf: frequency response functions of 2 runs, all with damping ratio 0.05"), 1);
}

TEST_F(plot_folder, magnitudes_in_decibels_on_a_linear_axis)
{
    run_program("2 1 1 1000 1 0.05 1");
    ASSERT_EQ(run_plot({"--units", "metric", "--magnitude", "db", folder}).status, 0);
    picture found = read_picture(path("sdof_frf_plots.svg"));
    // A magnitude in decibels names its reference, 'dB re 1 m/N'. The non-dimensional compliance
    // has no reference.
    EXPECT_EQ(count_of(found.texts, "magnitude (dB re 1 m/N)"), 1);
    EXPECT_EQ(count_of(found.texts, "magnitude (dB)"), 1);  // the non-dimensional compliance
    // The static compliance 1/k = 0.001 m/N is -60 dB: the compliance axis holds it, with
    // linear ticks (no decades).
    EXPECT_GE(count_of(found.texts, "-60"), 1);
    ASSERT_EQ(found.curves.size(), 15u);
    // On a linear axis the first curve keeps all 42 points, 0 Hz included.
    EXPECT_EQ(found.curves[0].vertices, 42);
    command_run refused = run_plot({"--magnitude", "bel", folder});
    EXPECT_EQ(refused.status, 2);
    // Only log and db are accepted.
    EXPECT_TRUE(refused.error.starts_with("sdof_frf_plot: --magnitude takes log or db, not \"bel\"\n"));
}

TEST_F(plot_folder, a_linear_frequency_axis_ends_at_the_last_frequency_and_the_picture_names_its_run)
{
    run_program("2 1 1 1000 1 0.05 1");  // 0 to 41 Hz: gnuplot's own range would run on to 45
    ASSERT_EQ(run_plot({folder}).status, 0);
    picture found = read_picture(path("sdof_frf_plots.svg"));
    // A tick labelled ' 45' would mean that the axis ran past the last frequency.
    EXPECT_EQ(count_of(found.texts, " 45"), 0);
    EXPECT_GE(count_of(found.texts, " 40"), 14);
    EXPECT_EQ(found.title, "sdof_frf_plot: " + folder);
}

// What the plot reads of a run, in this process: the estimates behind the legend and the
// magnitudes in decibels.
plot_data read_plot_data(const std::string& run, magnitude_scale magnitude)
{
    plot_data data;
    run_reader reader;
    const error_channel errors{2, "sdof_frf_plot", "\n"};
    // Reads the run's files in this process and collects what the plot would draw. A failure at
    // either step records a test failure.
    EXPECT_TRUE(open_run(run, reader, errors));
    EXPECT_TRUE(collect_plot_data(reader, {false, magnitude, false}, no_conversion, data, errors));
    // The run is closed before the data is returned.
    close_run(reader);
    return data;
}

TEST_F(comparison, the_files_imply_the_natural_frequency_and_damping_ratio_they_were_made_with)
{
    struct made_with {
        const char* options;
        double natural_frequency, damping_ratio;
    };
    // The natural frequency of 1 kg on 1000 N/m, about 5.0329 Hz.
    const double typical = std::sqrt(1000.0) / (2 * M_PI);
    // --q 2 gives ζ = 1/(2Q) = 0.25. The last two rows give fn directly, together with a mass or a
    // stiffness.
    for (const made_with& row : {made_with{"--mass 1 --stiffness 1000 --damping-ratio 0.02 --step 0.01", typical, 0.02},
                                 made_with{"--mass 1 --stiffness 1000 --q 2 --step 0.1", typical, 0.25},
                                 made_with{"--mass 3 --natural-frequency 123.4 --damping-ratio 0 --step 1", 123.4, 0.0},
                                 made_with{"--stiffness 2e7 --natural-frequency 0.5 --damping-ratio 0.7 --step 0.003", 0.5, 0.7}}) {
        // Each row is a fresh run in the folder named 'run', read in this process.
        const plot_data data = read_plot_data(make_run("run", row.options), magnitude_scale::logarithmic);
        EXPECT_NEAR(data.natural_frequency / row.natural_frequency, 1.0, 1e-6) << row.options;
        // ζ within a millionth of itself, or within 1e-9 when it is 0.
        EXPECT_NEAR(data.damping_ratio, row.damping_ratio, 1e-6 * row.damping_ratio + 1e-9) << row.options;
        // Removed so that the next row's make_run starts from an empty folder.
        fs::remove_all(path("run"));
    }
}

TEST_F(comparison, the_static_compliance_in_decibels_is_20_log10_of_1_over_k)
{
    const plot_data data = read_plot_data(make_run("run", "--mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1"),
                                          magnitude_scale::decibels);
    // The first kept point of the compliance's magnitude panel is the 0 Hz point.
    const drawn_point& static_point = data.curves[magnitude_panel(transfer_function::compliance)].kept.front();
    EXPECT_EQ(static_point.column[0], 0.0);
    // 20·log10(1/1000) = -60 dB.
    EXPECT_DOUBLE_EQ(static_point.column[1], 20.0 * std::log10(1.0 / 1000.0));
    // Zero magnitudes have no decibels: mobility at 0 Hz is a gap.
    EXPECT_TRUE(std::isnan(data.curves[magnitude_panel(transfer_function::mobility)].kept.front().column[1]));
}

TEST_F(plot_folder, an_output_that_is_a_link_receives_the_picture_at_its_target)
{
    run_program("2 1 1 1000 1 0.05 1");
    fs::create_directory(path("pictures"));
    write_text(path("pictures/real.svg"), earlier_picture);
    // One link points to an existing picture and one to a target that does not exist yet, both
    // relative to the folder.
    fs::create_symlink("pictures/real.svg", path("link.svg"));
    fs::create_symlink("pictures/new.svg", path("dangling.svg"));
    for (const char* link : {"link.svg", "dangling.svg"}) {
        command_run plot = run_plot({"--output", path(link), folder});
        ASSERT_EQ(plot.status, 0) << link << ": " << plot.error;
        // The picture passes through the link: the link stays a link and its target receives the
        // picture, the dangling link's target being created.
        EXPECT_TRUE(fs::is_symlink(path(link))) << link;
        EXPECT_EQ(read_picture(path(link)).curves.size(), 15u) << link;
    }
    // The first link's target now holds the new picture, and the dangling link's target exists as
    // a regular file.
    EXPECT_NE(file_contents(path("pictures/real.svg")), earlier_picture);
    EXPECT_TRUE(fs::is_regular_file(path("pictures/new.svg")));

    // What can receive no file is refused before anything is drawn: a device, a FIFO, a link to one.
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", path("device_link"));
    for (const std::string& output : {std::string("/dev/null"), path("fifo"), path("device_link")}) {
        command_run plot = run_plot({"--output", output, folder});
        // Each is refused with status 2 and the same reason, before anything is drawn. The link to
        // the device is still in place after the loop.
        EXPECT_EQ(plot.status, 2) << output;
        EXPECT_EQ(plot.error, "sdof_frf_plot: cannot write the picture to " + output +
                                  ": it is not a regular file (a device, a FIFO or a socket)\n");
    }
    EXPECT_TRUE(fs::is_symlink(path("device_link")));

    // "-" is standard output.
    command_run to_standard_output = run_plot({"--output", "-", folder});
    EXPECT_EQ(to_standard_output.status, 0) << to_standard_output.error;
    // '-' sends the SVG itself to standard output.
    EXPECT_TRUE(to_standard_output.output.starts_with("<?xml")) << to_standard_output.output.substr(0, 40);
    EXPECT_NE(to_standard_output.output.find("</svg>"), std::string::npos);
}

TEST_F(plot_folder, files_of_two_runs_on_one_grid_are_not_drawn_as_one)
{
    const std::string other = path("other");
    fs::create_directory(other);
    // Another run on the same 0.5 Hz grid, with ζ 0.1 instead of 0.05.
    run_without_terminal({"2 1 1 1000 1 0.1 0.5", other});
    run_program("2 1 1 1000 1 0.05 0.5");
    ASSERT_EQ(run_plot({folder}).status, 0);
    // This first plot shows that the untouched folder draws. Its picture is removed so that the
    // failures below can show they wrote none.
    fs::remove(path("sdof_frf_plots.svg"));
    const std::string sets[][2] = {{"compliance_complex.out", "compliance_magnitude_phase.out"},
                                   {"mobility_complex.out", "mobility_magnitude_phase.out"}};
    for (const auto& names : sets) {
        // overwrite_existing replaces this folder's file with the other run's.
        fs::copy_file(other + "/" + names[0], path(names[0]), fs::copy_options::overwrite_existing);
        command_run plot = run_plot({folder});
        EXPECT_EQ(plot.status, 1) << names[0];
        // The other run's complex file disagrees with its magnitude-phase partner. At 0 Hz damping
        // changes neither the compliance 1/k nor the zero mobility, so the first disagreement is
        // at 0.5 Hz.
        EXPECT_TRUE(std::regex_match(plot.error, std::regex("sdof_frf_plot: .*/" + names[0] + " and .*/" + names[1] +
                                                            " disagree at 0\\.5 Hz: the files are not from one run\n")))
            << plot.error;
        EXPECT_FALSE(fs::exists(path("sdof_frf_plots.svg")));
        // Both files of a function from the other run: the function disagrees with the rest.
        fs::copy_file(other + "/" + names[1], path(names[1]), fs::copy_options::overwrite_existing);
        plot = run_plot({folder});
        EXPECT_EQ(plot.status, 1) << names[1];
        // Both files now agree with each other, but not with the other functions' files.
        EXPECT_NE(plot.error.find("the files are not from one run"), std::string::npos) << plot.error;
        // A fresh typical run restores every file before the next function.
        run_program("2 1 1 1000 1 0.05 0.5");
    }
}

TEST_F(plot_folder, a_folder_that_is_missing_or_no_folder_is_named_before_anything_is_drawn)
{
    run_program("2 1 1 1000 1 0.05 1");
    // A path that does not exist and a path to a file. Each is refused with status 1 and its own
    // message, both alone and as the second of two folders, and neither case writes a picture.
    const struct {
        std::string folder, message;
    } rows[] = {
        {path("no_such_run"), "sdof_frf_plot: " + path("no_such_run") + ": no such folder\n"},
        {path("compliance_complex.out"),
         "sdof_frf_plot: " + path("compliance_complex.out") + ": not a folder (name the folder that holds the result files)\n"},
    };
    for (const auto& row : rows) {
        command_run plot = run_plot({row.folder});
        EXPECT_EQ(plot.status, 1) << row.folder;
        EXPECT_EQ(plot.error, row.message);
        // The same refusal when the bad folder comes second, after a good one.
        command_run compared = run_plot({"--output", path("compared.svg"), folder, row.folder});
        EXPECT_EQ(compared.error, row.message);
        EXPECT_FALSE(fs::exists(path("compared.svg")));
    }
}

TEST_F(comparison, every_byte_of_a_folder_s_name_stands_in_the_legend_and_the_title)
{
    // Backslash, quotes, braces, underscore, caret, at sign and ampersand: bytes that gnuplot
    // strings, gnuplot's enhanced text or XML give meanings to. Each must come back unchanged.
    const std::string name = "run \\ 'one' \"two\" {x}_y^z@w&v";
    for (const auto& [run, answers] : {std::pair{name, "2 1 1 1000 1 0.05 1"}, std::pair{std::string("plain"), "2 1 1 1000 1 0.1 1"}}) {
        fs::create_directory(path(run));
        // Two sdof_frf runs, with ζ 0.05 and 0.1, one of them in the folder with the odd name.
        run_without_terminal({answers, path(run)});
    }
    run_setup setup{"", folder};
    setup.program = sdof_frf_plot_program;
    setup.arguments = {name, "plain"};
    program_run plot = run_without_terminal(setup);
    ASSERT_EQ(plot.exit_status, 0) << plot.standard_error;
    picture found = read_picture(path("sdof_frf_plots.svg"));
    EXPECT_EQ(count_of(found.texts, name + ": fn 5.033 Hz, ζ 0.05"), 1) << found.texts.back();
    // The title lists both folder names, the odd one byte for byte.
    EXPECT_EQ(found.title, "sdof_frf_plot: " + name + ", plain");
}

TEST_F(comparison, the_legend_says_what_the_files_do_not_tell_and_writes_numbers_as_the_axes_do)
{
    // A natural frequency of 1e-05 Hz, and a run of one line at 0 Hz that tells neither value.
    const std::string slow = make_run("slow", "--mass 1 --natural-frequency 1e-5 --damping-ratio 0.05 --step 1e-7");
    const std::string one_line = path("one_line");
    fs::create_directory(one_line);
    run_without_terminal({"2 2 1 -1 1 0.05 1", one_line});
    command_run plot = run_plot({"--output", path("compared.svg"), slow, one_line});
    ASSERT_EQ(plot.status, 0) << plot.error;
    picture found = read_picture(path("compared.svg"));
    // 1e-5 is written as 1e-05, as the axes write numbers.
    EXPECT_EQ(count_of(found.texts, slow + ": fn 1e-05 Hz, ζ 0.05"), 1);
    // Values the files cannot tell are shown as '?', and the units are said to be unknown.
    EXPECT_EQ(count_of(found.texts, one_line + ": fn ?, ζ ? (units unknown)"), 1);
}

TEST(plot_estimates, natural_frequency_and_damping_ratio_from_values_beyond_1e154)
{
    // 1/H = 1 − r² + 2iζr at r = 1e100 (|H| about 1e-200) and at resonance with ζ = 1e-200
    // (|H| = 5e199): the squares of the parts would leave the double range.
    const double fn = 3.0, f = 3e100;
    const std::complex<double> far = 1.0 / std::complex<double>(1.0 - 1e200, 2.0 * 0.05 * 1e100);
    EXPECT_NEAR(natural_frequency_at(f, far.real(), far.imag()) / fn, 1.0, 1e-12);
    EXPECT_NEAR(damping_ratio_at(f, far.real(), far.imag(), fn) / 0.05, 1.0, 1e-12);
    // At r = 1 with ζ = 1e-200, H = 1/(2iζ) = -5e199i, whose square overflows.
    const std::complex<double> peak = 1.0 / std::complex<double>(0.0, 2.0 * 1e-200);
    EXPECT_NEAR(damping_ratio_at(fn, peak.real(), peak.imag(), fn) / 1e-200, 1.0, 1e-12);
}

TEST_F(plot_folder, options_are_taken_once_and_a_refusal_is_one_line_with_the_way_to_help)
{
    run_program("2 1 1 1000 1 0.05 1");
    // Each misuse gets status 2, one line giving the reason, and the --help hint.
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } rows[] = {
        {{"--output", "a.svg", "--output", "b.svg", folder}, "--output is given twice"},
        {{"--units", "metric", "--units=english", folder}, "--units is given twice"},
        {{"--log-frequency", "--log-frequency", folder}, "--log-frequency is given twice"},
        {{"--output", "--help", folder},
         "--output needs a FILE, not the option \"--help\" (a name that starts with \"-\" is written ./--help or "
         "--output=--help)"},
        {{"--colour", folder}, "unknown option \"--colour\""},
    };
    for (const auto& row : rows) {
        command_run plot = run_plot(row.arguments);
        EXPECT_EQ(plot.status, 2) << row.message;
        // Exactly two lines: the reason, then the hint.
        EXPECT_EQ(plot.error, "sdof_frf_plot: " + row.message + "\nTry 'sdof_frf_plot --help'.\n");
        EXPECT_FALSE(fs::exists("a.svg"));
    }
    // --help where an option stands, whatever follows.
    command_run help = run_plot({folder, "--help", "--colour"});
    // --help is honoured wherever an option may stand, even before an unknown option.
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.output.starts_with("Usage: sdof_frf_plot")) << help.output;
    // A name that starts with "-" is given as --output=NAME, and a folder after "--".
    const std::string dashed = path("-dashed");
    fs::create_directory(dashed);
    run_without_terminal({"2 1 1 1000 1 0.05 1", dashed});
    run_setup setup{"", folder};
    setup.program = sdof_frf_plot_program;
    // '--output=NAME' takes a name that starts with '-', and '--' ends the options, so '-dashed'
    // is read as a folder.
    setup.arguments = {"--output=-picture.svg", "--", "-dashed"};
    program_run plot = run_without_terminal(setup);
    EXPECT_EQ(plot.exit_status, 0) << plot.standard_error;
    EXPECT_TRUE(fs::exists(path("-picture.svg")));
}

TEST_F(comparison, runs_on_grids_of_every_kind_draw_and_their_descriptions_name_them)
{
    // A header line and eight frequencies.
    write_text(path("lines.txt"), "frequency_hz\n0.5\n1\n2.5\n4\n5\n5.5\n8\n13\n");
    const std::string logarithmic =
        make_run("log", "--mass 1 --stiffness 1000 --damping-ratio 0.05 --points-per-decade 50 --from 0.1 --to 1000");
    const std::string offset = make_run("offset", "--mass 1 --stiffness 1000 --q 5 --step 0.05 --from 3 --to 8");
    const std::string listed = make_run("listed", "--mass 2 --stiffness 1000 --damping-ratio 0.2 --frequencies " +
                                                      path("lines.txt"));
    // All three runs are drawn on a logarithmic axis.
    command_run plot = run_plot({"--log-frequency", "--output", path("grids.svg"), logarithmic, offset, listed});
    ASSERT_EQ(plot.status, 0) << plot.error;
    EXPECT_EQ(plot.error, "");
    picture found = read_picture(path("grids.svg"));
    // The descriptions give the legend its numbers, exactly; their units label the axes.
    EXPECT_EQ(count_of(found.texts, logarithmic + ": fn 5.033 Hz, ζ 0.05"), 1);
    EXPECT_EQ(count_of(found.texts, offset + ": fn 5.033 Hz, ζ 0.1"), 1);
    // Mass 2 halves k/m, so fn = sqrt(500)/2π ≈ 3.559 Hz. Q 5 gives ζ = 1/(2·5) = 0.1.
    EXPECT_EQ(count_of(found.texts, listed + ": fn 3.559 Hz, ζ 0.2"), 1);
    EXPECT_EQ(count_of(found.texts, "magnitude (m/N)"), 1);
    const std::vector<curve> curves = panel_curves(found, 3);
    // 0.1 to 1000 Hz is four decades, so 4 × 50 + 1 = 201 points. 3 to 8 Hz by 0.05 is 100 steps,
    // so 101 points.
    ASSERT_EQ(curves.size(), 45u);
    // The curves of a panel, run by run.
    EXPECT_EQ(curves[0].vertices, 201);  // 0.1 to 1000 Hz, 50 a decade
    EXPECT_EQ(curves[1].vertices, 101);  // 3 to 8 Hz in steps of 0.05
    // The eight listed frequencies include no 0 Hz, so none is lost on the logarithmic axis.
    EXPECT_EQ(curves[2].vertices, 8);
}

TEST_F(comparison, a_metric_and_an_english_run_of_one_system_draw_one_curve_where_the_values_belong)
{
    // 1000 lbf/in is 175126.8 N/m: the same spring, the same natural frequency.
    const double newtons_per_metre = 1000.0 * 4.4482216152605 / 0.0254;
    char stiffness[32];
    // %.17g writes enough digits for the option to parse back to the same double.
    std::snprintf(stiffness, sizeof stiffness, "%.17g", newtons_per_metre);
    const std::string metric = make_run("metric", std::string("--stiffness ") + stiffness +
                                                      " --natural-frequency 10 --damping-ratio 0.05 --step 0.1");
    run_setup english_run{"", folder};
    english_run.program = sdof_frf_run_program;
    english_run.arguments = {"--units", "english", "--stiffness", "1000", "--natural-frequency", "10", "--damping-ratio",
                             "0.05", "--step", "0.1", "--folder", path("english"), "--quiet"};
    ASSERT_EQ(run_without_terminal(english_run).exit_status, 0);
    const std::string english = path("english");
    // In each order, the first run's units label the axes, and the second run is converted into
    // them and says so in the legend.
    for (const auto& [first, second, labelled] :
         {std::tuple{metric, english, "magnitude (m/N)"}, std::tuple{english, metric, "magnitude (in/lbf)"}}) {
        command_run plot = run_plot({"--output", path("both.svg"), first, second});
        ASSERT_EQ(plot.status, 0) << plot.error;
        picture found = read_picture(path("both.svg"));
        EXPECT_EQ(count_of(found.texts, labelled), 1) << labelled;
        // The legend names the units the second run was converted from.
        const std::string other_units = first == metric ? "English" : "metric";
        EXPECT_EQ(count_of(found.texts, second + ": fn 10 Hz, ζ 0.05 (converted from " + other_units + " units)"), 1);
        // Every panel's two curves lie on each other, to the pixel.
        const std::vector<curve> curves = panel_curves(found, 2);
        ASSERT_EQ(curves.size(), 30u);
        for (std::size_t panel = 0; panel < 15; ++panel) {
            // Within 0.02 pixels, so the converted run lies on the first.
            EXPECT_NEAR(curves[2 * panel].top, curves[2 * panel + 1].top, 0.02) << labelled << " panel " << panel;
            EXPECT_NEAR(curves[2 * panel].bottom, curves[2 * panel + 1].bottom, 0.02) << labelled << " panel " << panel;
        }
    }
}

TEST_F(comparison, a_run_of_unknown_units_beside_known_ones_leaves_the_labels_without_units)
{
    const std::string described = make_run("described", "--mass 1 --stiffness 1000 --damping-ratio 0.05 --step 0.5");
    const std::string bare = path("bare");
    fs::create_directory(bare);
    // sdof_frf leaves no description, so this run's units are unknown.
    run_without_terminal({"2 1 1 1000 1 0.1 0.5", bare});
    command_run plot = run_plot({"--output", path("mixed.svg"), described, bare});
    ASSERT_EQ(plot.status, 0) << plot.error;
    picture found = read_picture(path("mixed.svg"));
    // With units known for one run and unknown for the other, the labels carry no units.
    EXPECT_EQ(count_of(found.texts, "magnitude (m/N)"), 0);
    EXPECT_EQ(count_of(found.texts, bare + ": fn 5.033 Hz, ζ 0.1 (units unknown)"), 1);
    EXPECT_EQ(count_of(found.texts, described + ": fn 5.033 Hz, ζ 0.05"), 1);
    // With --units the bare run is taken to be in them.
    plot = run_plot({"--units", "metric", "--output", path("mixed.svg"), described, bare});
    found = read_picture(path("mixed.svg"));
    // With --units metric the bare run is read as metric, and the labels regain m/N.
    EXPECT_EQ(count_of(found.texts, "magnitude (m/N)"), 1);
    EXPECT_EQ(count_of(found.texts, bare + ": fn 5.033 Hz, ζ 0.1"), 1);
}

TEST_F(plot_folder, a_description_of_other_files_is_left_aside_with_a_note)
{
    run_setup setup{"", folder};
    setup.program = sdof_frf_run_program;
    setup.arguments = {"--units", "english", "--mass", "386", "--stiffness", "1000", "--q", "20", "--step", "1",
                       "--folder", folder, "--quiet"};
    // sdof_frf_run writes English results and a description of them.
    ASSERT_EQ(run_without_terminal(setup).exit_status, 0);
    run_program("2 1 1 1000 1 0.05 0.5");  // sdof_frf leaves the description as it was
    command_run plot = run_plot({folder});
    ASSERT_EQ(plot.status, 0) << plot.error;
    const std::string set_aside = " does not describe the files beside it (their grid, their names or the system they "
                                  "show differ: another run has written them since); it is left aside\n";
    // The note names the description that no longer fits. The heading comes from the files, with ζ
    // 0.05, and no axis is labelled in English units.
    EXPECT_EQ(plot.error, "sdof_frf_plot: note: " + path("sdof_frf_run.json") + set_aside);
    picture found = read_picture(path("sdof_frf_plots.svg"));
    EXPECT_EQ(count_of(found.texts, "magnitude (in/lbf)"), 0);
    EXPECT_EQ(count_of(found.texts, "sdof_frf: frequency response functions (fn 5.033 Hz, ζ 0.05; fn dashed)"), 1);

    // On the same grid: a run of sdof_frf with another damping ratio over one of sdof_frf_run's.
    fs::create_directory(path("same"));
    setup.arguments = {"--units", "metric", "--mass", "1", "--stiffness", "1000", "--damping-ratio", "0.05", "--step", "1",
                       "--folder", path("same"), "--quiet"};
    ASSERT_EQ(run_without_terminal(setup).exit_status, 0);
    run_setup rerun{"2 1 1 1000 1 0.3 1", path("same")};
    // sdof_frf with ζ 0.3 on the same 1 Hz grid: only the values differ, and the mismatch is still
    // caught.
    run_without_terminal(rerun);
    plot = run_plot({"--output", path("same.svg"), path("same")});
    ASSERT_EQ(plot.status, 0) << plot.error;
    EXPECT_EQ(plot.error, "sdof_frf_plot: note: " + path("same/sdof_frf_run.json") + set_aside);
    EXPECT_EQ(count_of(read_picture(path("same.svg")).texts,
                       "sdof_frf: frequency response functions (fn 5.033 Hz, ζ 0.3; fn dashed)"), 1);

    // A table alone into a folder of result files leaves the folder's description as it was.
    setup.arguments = {"--units", "metric", "--mass", "1", "--stiffness", "1000", "--damping-ratio", "0.05", "--step", "1",
                       "--folder", path("R4"), "--quiet"};
    ASSERT_EQ(run_without_terminal(setup).exit_status, 0);
    setup.arguments = {"--units", "english", "--mass", "386", "--stiffness", "1000", "--damping-ratio", "0.3", "--step", "1",
                       "--csv", path("R4/b.csv"), "--only-csv", "--quiet"};
    // The second run writes only a table, R4/b.csv, in English. The folder's files and description
    // stay those of the metric run, so no note appears.
    ASSERT_EQ(run_without_terminal(setup).exit_status, 0);
    plot = run_plot({"--output", path("R4.svg"), path("R4")});
    ASSERT_EQ(plot.status, 0) << plot.error;
    EXPECT_EQ(plot.error, "");
    const picture r4 = read_picture(path("R4.svg"));
    EXPECT_EQ(count_of(r4.texts, "magnitude (m/N)"), 1);
    EXPECT_EQ(count_of(r4.texts, "sdof_frf: frequency response functions (fn 5.033 Hz, ζ 0.05; fn dashed)"), 1);
}

TEST_F(comparison, a_table_of_sdof_frf_run_is_a_run_too)
{
    run_setup table_only{"", folder};
    table_only.program = sdof_frf_run_program;
    table_only.arguments = {"--units", "metric", "--mass", "1", "--stiffness", "1000", "--damping-ratio", "0.05",
                            "--points-per-decade", "40", "--from", "0.5", "--to", "50", "--folder", path("only"), "--csv",
                            path("only/table.csv"), "--only-csv", "--quiet"};
    ASSERT_EQ(run_without_terminal(table_only).exit_status, 0);
    const std::string files = make_run("files", "--mass 1 --stiffness 1000 --damping-ratio 0.05 --points-per-decade 40 "
                                                "--from 0.5 --to 50");
    // The table is given both as the file itself and as its folder, and both must read as the run.
    for (const std::string& table : {path("only/table.csv"), path("only")}) {
        command_run plot = run_plot({"--output", path("table.svg"), table, files});
        ASSERT_EQ(plot.status, 0) << table << ": " << plot.error;
        picture found = read_picture(path("table.svg"));
        EXPECT_EQ(count_of(found.texts, table + ": fn 5.033 Hz, ζ 0.05"), 1) << table;
        EXPECT_EQ(count_of(found.texts, "magnitude (m/N)"), 1) << table;
        const std::vector<curve> curves = panel_curves(found, 2);
        ASSERT_EQ(curves.size(), 30u);
        // The table's curves lie on the seven-digit files' curves.
        for (std::size_t panel = 0; panel < 15; ++panel) {
            // 40 points a decade over the two decades from 0.5 to 50 Hz make 81 points.
            EXPECT_EQ(curves[2 * panel].vertices, 81) << panel;
            EXPECT_NEAR(curves[2 * panel].top, curves[2 * panel + 1].top, 0.02) << panel;
        }
    }
    // A table whose header is not sdof_frf_run's is no run.
    write_text(path("other.csv"), "f,re,im\n1,2,3\n");
    command_run plot = run_plot({path("other.csv")});
    EXPECT_EQ(plot.status, 1);
    // A CSV whose header is not that of sdof_frf_run is refused with status 1.
    EXPECT_EQ(plot.error, "sdof_frf_plot: " + path("other.csv") +
                              ": not a CSV table of sdof_frf_run (its header is not frequency_hz and the columns of its "
                              "functions)\n");
}

TEST_F(plot_folder, the_panels_asked_for_in_their_order_and_the_picture_s_format_from_its_name)
{
    run_program("2 1 1 1000 1 0.05 0.5");
    command_run plot = run_plot({"--panels", "nyquist,mobility,compliance", folder});
    ASSERT_EQ(plot.status, 0) << plot.error;
    picture found = read_picture(path("sdof_frf_plots.svg"));
    // The panels come in the order asked: Nyquist, then the mobility's pair, then the compliance's
    // pair.
    EXPECT_EQ(panel_titles(found), (std::vector<std::string>{"Compliance: Nyquist plot", "Mobility: magnitude",
                                                             "Mobility: phase", "Compliance: magnitude",
                                                             "Compliance: phase"}));
    // One curve for each of the five panels.
    EXPECT_EQ(found.curves.size(), 5u);
    // Three cells side by side: the Nyquist plot left of the mobility panels.
    EXPECT_LT(found.curves[0].right, found.curves[1].left);
    for (const auto& [list, message] :
         {std::pair{"mobility,speed", "--panels takes the names of functions, of responses and nyquist, not \"speed\""},
          std::pair{"nyquist,nyquist", "--panels names \"nyquist\" twice"}}) {
        // An unknown name and a repeated name in --panels are each refused with status 2 and the
        // hint.
        command_run refused = run_plot({"--panels", list, folder});
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.error, std::string("sdof_frf_plot: ") + message + "\nTry 'sdof_frf_plot --help'.\n");
    }
    ASSERT_EQ(run_plot({"--output", path("picture.png"), folder}).status, 0);
    const std::string png = file_contents(path("picture.png"));
    ASSERT_GT(png.size(), 24u);
    // Bytes 1 to 3 of the PNG signature spell PNG.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    auto big_endian = [&png](std::size_t at) {
        // Reads four bytes as a big-endian 32-bit number. The IHDR chunk holds the width at byte
        // 16 and the height at byte 20.
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    // Two rows of 650 with the heading's strip above and a margin below.
    EXPECT_EQ(big_endian(16), 1800);
    EXPECT_EQ(big_endian(20), 1378);
    ASSERT_EQ(run_plot({"--output", path("picture.pdf"), folder}).status, 0);
    // A name ending in .pdf gives a PDF.
    EXPECT_TRUE(file_contents(path("picture.pdf")).starts_with("%PDF-"));
}

TEST_F(comparison, no_text_is_smaller_than_a_hundred_and_twentieth_of_the_picture_s_width)
{
    std::vector<std::string> folders;
    for (const char* zeta : {"0.02", "0.1", "0.3"})
        folders.push_back(make_run(std::string("zeta_") + zeta, std::string("--mass 1 --stiffness 1000 --step 0.1 --damping-ratio ") + zeta));
    // One run alone, then all three runs with a legend.
    for (const std::vector<std::string>& runs : {std::vector<std::string>{folders[0]}, folders}) {
        std::vector<std::string> arguments = {"--output", path("sizes.svg")};
        arguments.insert(arguments.end(), runs.begin(), runs.end());
        ASSERT_EQ(run_plot(arguments).status, 0);
        picture found = read_picture(path("sizes.svg"));
        ASSERT_GT(found.width, 0.0);
        // The smallest font-size must be at least width/120: for a picture 1200 wide, 10.
        EXPECT_GE(found.smallest_font, found.width / 120.0) << runs.size();
    }
}

TEST_F(comparison, the_functions_of_the_base_s_motion_draw_in_panels_of_their_own_and_compare)
{
    const std::string every =
        "--functions nd_compliance,compliance,dynamic_stiffness,mobility,mechanical_impedance,accelerance,apparent_mass,"
        "transmissibility,relative_motion,relative_displacement_per_base_acceleration";
    // A loss factor instead of a damping ratio, with all ten functions. The viscous run has only
    // the default seven.
    const std::string structural = make_run("structural", "--mass 1 --stiffness 1000 --loss-factor 0.1 --step 0.1 " + every);
    const std::string viscous = make_run("viscous", "--mass 1 --stiffness 1000 --damping-ratio 0.05 --step 0.1");
    command_run plot = run_plot({"--output", path("base.svg"), structural, viscous});
    ASSERT_EQ(plot.status, 0) << plot.error;
    picture found = read_picture(path("base.svg"));
    const std::vector<std::string> titles = panel_titles(found);
    // Ten functions' magnitude and phase plus the Nyquist plot make 21 titles. Transmissibility,
    // the eighth function, starts at title 14, and the tenth function at 18.
    ASSERT_EQ(titles.size(), 21u);
    EXPECT_EQ(titles[14], "Transmissibility: magnitude");
    EXPECT_EQ(titles[18], "Rel. displacement / base accel.: magnitude");
    EXPECT_EQ(titles[20], "Compliance: Nyquist plot");
    // Ratios and seconds squared are named whatever the units; the legend gives η for
    // structural damping.
    EXPECT_EQ(count_of(found.texts, "magnitude (ratio)"), 2);
    // Transmissibility and relative motion are both ratios. The relative displacement per base
    // acceleration is in s².
    EXPECT_EQ(count_of(found.texts, "magnitude (s²)"), 1);
    EXPECT_EQ(count_of(found.texts, structural + ": fn 5.033 Hz, η 0.1"), 1);
    EXPECT_EQ(count_of(found.texts, viscous + ": fn 5.033 Hz, ζ 0.05"), 1);
    // Both runs in the fourteen panels of a force and the Nyquist plot, the structural run
    // alone in the six others; then the legend's three.
    ASSERT_EQ(found.curves.size(), 14u * 2 + 6 + 2 + 3);
    // Curves 28 to 33 are the six panels of the base's functions, drawn by the structural run
    // alone and in its colour.
    for (std::size_t panel = 28; panel < 34; ++panel) {
        EXPECT_EQ(found.curves[panel].stroke, found.curves[0].stroke) << panel;  // the structural run's colour
        EXPECT_GT(found.curves[panel].vertices, 400) << panel;
    }
}

}  // namespace

namespace {

TEST_F(comparison, the_responses_to_a_stated_excitation_are_panels_and_the_characteristic_points_are_marked)
{
    // 50 kg on 100 kN/m, ζ 0.08, an unbalance of 0.5 kg·mm, isolation asked at 1480 rpm.
    const std::string machine =
        make_run("machine", "--mass 50 --stiffness 1e5 --damping-ratio 0.08 --functions transmissibility,compliance "
                            "--frequency-unit rpm --step 10 --to 3000 --isolation-at 1480 --unbalance 0.0005");
    // fn = sqrt(1e5/50)/2π ≈ 7.118 Hz. The transmissibility passes 1 at √2·fn ≈ 10.07 Hz, and 1480
    // rpm is 1480/60 ≈ 24.67 Hz, where the isolation is marked.
    command_run plot = run_plot({"--magnitude", "db", "--mark-points", "--output", path("machine.svg"), machine});
    ASSERT_EQ(plot.status, 0) << plot.error;
    const picture found = read_picture(path("machine.svg"));
    // Every function and every response the run holds, each a magnitude over a phase, then the
    // compliance's Nyquist plot.
    EXPECT_EQ(panel_titles(found),
              (std::vector<std::string>{"Compliance: magnitude", "Compliance: phase", "Transmissibility: magnitude",
                                        "Transmissibility: phase", "Displacement: amplitude", "Displacement: phase",
                                        "Velocity: amplitude", "Velocity: phase", "Acceleration: amplitude",
                                        "Acceleration: phase", "Transmitted force: amplitude", "Transmitted force: phase",
                                        "Compliance: Nyquist plot"}));
    // Each response's amplitude is in decibels against one unit of its own quantity.
    for (const std::string label : {"amplitude (dB re 1 m)", "amplitude (dB re 1 m/s)", "amplitude (dB re 1 m/s²)",
                                     "amplitude (dB re 1 N)"})
        EXPECT_EQ(count_of(found.texts, label), 1) << label;
    // The points as the run computes them (7.073063 Hz, 6.348845; 10.06584 Hz; 19.68263 dB;
    // 6.270097e-05 m and 6.350887 N at 7.16 Hz), with the axis's four digits.
    for (const std::string mark : {"peak 6.349 at 7.073 Hz", "|T| = 1 at 10.07 Hz", "19.68 dB at 24.67 Hz",
                                    "largest 6.27e-05 at 7.164 Hz", "largest 6.351 at 7.165 Hz", "-3 dB"})
        EXPECT_GE(count_of(found.texts, mark), 1) << mark;
    // Without --mark-points nothing is marked; a run without an excitation has no response panels.
    const std::string plain = make_run("plain", "--mass 50 --stiffness 1e5 --damping-ratio 0.08 --step 0.5");
    // The compliance peak is marked even without an excitation. Its height is 1/(k·2ζ·sqrt(1 −
    // ζ²)) = 1e-5 × 6.27 ≈ 6.27e-05 m/N, and it lies at fn·sqrt(1 − 2ζ²) ≈ 7.072 Hz.
    ASSERT_EQ(run_plot({"--mark-points", "--output", path("plain.svg"), plain}).status, 0);
    const picture unmarked = read_picture(path("plain.svg"));
    // A run without an excitation has no response panels.
    EXPECT_EQ(count_of(unmarked.texts, "Displacement: amplitude"), 0);
    EXPECT_EQ(count_of(unmarked.texts, "peak 6.27e-05 at 7.072 Hz"), 1);
    // The same machine run without --mark-points draws no 'largest' marks.
    ASSERT_EQ(run_plot({"--output", path("machine_plain.svg"), machine}).status, 0);
    for (const std::string& text : read_picture(path("machine_plain.svg")).texts)
        EXPECT_EQ(text.find("largest"), std::string::npos) << text;
}

}  // namespace

namespace {

TEST_F(comparison, at_every_panel_count_no_two_texts_overlap_and_every_text_lies_inside_the_picture)
{
    // Every function, so that --panels can ask for up to 11 (21 plotting areas); two runs, so
    // that the legend is there too.
    const std::string every = "nd_compliance,compliance,dynamic_stiffness,mobility,mechanical_impedance,accelerance,"
                              "apparent_mass,transmissibility,relative_motion,relative_displacement_per_base_acceleration";
    // Both runs hold every function on a logarithmic grid from 0.01 to 1000 Hz. Their different
    // masses and ζ give two legend entries.
    const std::string a = make_run("a", "--mass 1 --stiffness 1000 --damping-ratio 0.02 --points-per-decade 40 --from 0.01 "
                                        "--to 1000 --functions " + every);
    const std::string b = make_run("b", "--mass 2 --stiffness 1000 --damping-ratio 0.3 --points-per-decade 40 --from 0.01 "
                                        "--to 1000 --functions " + every);
    std::vector<std::string> names;
    // Splits the list at each comma. substr with npos takes the rest of the list as the last name.
    for (std::string_view list = every;;) {
        const std::size_t comma = list.find(',');
        names.emplace_back(list.substr(0, comma));
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    // Ten function names and nyquist make 11 panel names.
    names.emplace_back("nyquist");
    int pictures = 0;
    for (std::size_t count = 1; count <= names.size(); ++count) {
        std::string panels;
        // The first count names, separated by commas.
        for (std::size_t i = 0; i < count; ++i) panels += (i ? "," : "") + names[i];
        for (const char* magnitude : {"db", "log"}) {
            for (const char* frequency : {"--linear-frequency", "--log-frequency"}) {
                // where names the case in every failure message.
                const std::string where = std::to_string(count) + " panels, --magnitude " + magnitude + " " + frequency;
                const std::string output = path("picture.svg");
                command_run plot = run_plot({"--panels", panels, "--magnitude", magnitude, frequency, "--output", output, a, b});
                ASSERT_EQ(plot.status, 0) << where << ": " << plot.error;
                const std::string svg = file_contents(output);
                // More than ten texts must be found, so an empty parse cannot pass the overlap
                // check.
                ASSERT_GT(text_boxes(svg).size(), 10u) << where;
                // Each fault that text_faults reports becomes a failure naming the case.
                for (const std::string& fault : text_faults(svg)) ADD_FAILURE() << where << ": " << fault;
                ++pictures;
            }
        }
    }
    // 11 panel counts × 2 magnitude scales × 2 frequency axes = 44 pictures.
    EXPECT_EQ(pictures, 44);
}

}  // namespace

namespace {

// The viewBox of an SVG picture: its width and height.
std::pair<double, double> svg_size(const std::string& path)
{
    const std::string svg = file_contents(path);
    std::smatch view;
    // Only a viewBox that starts with 0 0 is read. Without one the size is (0, 0).
    if (!std::regex_search(svg, view, std::regex(R"re(viewBox="0 0 ([0-9.]+) ([0-9.]+)")re"))) return {0.0, 0.0};
    return {std::stod(view[1]), std::stod(view[2])};
}

TEST_F(comparison, the_user_s_title_labels_ranges_size_and_format_and_only_what_can_be_drawn)
{
    // The logarithmic run holds only compliance and transmissibility. The step run has the default
    // functions, so it has no transmissibility.
    const std::string log_run = make_run("log", "--mass 1 --stiffness 1000 --damping-ratio 0.05 --points-per-decade 50 "
                                                "--from 0.1 --to 100 --functions compliance,transmissibility");
    const std::string step_run = make_run("step", "--mass 1 --stiffness 1000 --damping-ratio 0.05 --step 0.1");
    // Words as written, a range of each axis, a size, a minor grid, no legend.
    command_run plot = run_plot({"--title", "Mount A, 50 % rubber", "--label", "logarithmic grid", "--label", "step grid",
                                 "--panels", "compliance", "--frequency-range", "1:20", "--magnitude-range", "compliance=1e-5:1e-2",
                                 "--size", "1200x700", "--grid", "--no-legend", "--linear-frequency", "--output",
                                 path("words.svg"), log_run, step_run});
    ASSERT_EQ(plot.status, 0) << plot.error;
    const picture words = read_picture(path("words.svg"));
    EXPECT_EQ(count_of(words.texts, "Mount A, 50 % rubber"), 1);
    EXPECT_EQ(count_of(words.texts, "logarithmic grid: fn 5.033 Hz, ζ 0.05"), 0);  // no legend
    // --size 1200x700 becomes the SVG's viewBox.
    EXPECT_EQ(svg_size(path("words.svg")), (std::pair<double, double>{1200.0, 700.0}));
    // The frequency axis from 1 to 20 Hz, the magnitude's from 1e-5 to 1e-2 m/N.
    for (const char* tick : {" 20", "1e-05", "0.01"}) EXPECT_GE(count_of(words.texts, tick), 1) << tick;
    // Ticks outside the ranges asked for must not appear.
    for (const char* tick : {" 0", " 25", "1e-06", "0.1"}) EXPECT_EQ(count_of(words.texts, tick), 0) << tick;
    ASSERT_EQ(run_plot({"--label", "A", "--label", "B", "--panels", "compliance", "--output", path("labels.svg"), log_run,
                        step_run}).status, 0);
    // --label names the runs in order, so A belongs to the first.
    EXPECT_EQ(count_of(read_picture(path("labels.svg")).texts, "A: fn 5.033 Hz, ζ 0.05"), 1);
    // A logarithmic grid is drawn on a logarithmic axis unless told; a step grid on a linear one.
    ASSERT_EQ(run_plot({"--output", path("log.svg"), log_run}).status, 0);
    ASSERT_EQ(run_plot({"--linear-frequency", "--output", path("linear.svg"), log_run}).status, 0);
    const picture logarithmic = read_picture(path("log.svg")), linear = read_picture(path("linear.svg"));
    EXPECT_GE(count_of(logarithmic.texts, "10"), 4);  // a decade under each of the four Bode panels
    EXPECT_EQ(count_of(logarithmic.texts, " 40"), 0);
    // On a linear axis up to 100 Hz, ' 40' is a tick in each Bode panel.
    EXPECT_GE(count_of(linear.texts, " 40"), 4);
    // An unwrapped phase runs on past ±180° in steps of 45° or 90°.
    ASSERT_EQ(run_plot({"--unwrap-phase", "--panels", "compliance", "--output", path("unwrapped.svg"), step_run}).status, 0);
    // The phase panel's title says the phase is unwrapped.
    EXPECT_GE(count_of(read_picture(path("unwrapped.svg")).texts, "Compliance: phase, unwrapped"), 1);
    // A size too small for the panels is refused with the smallest that fits; at the default
    // width every row of two panels needs 600 pixels.
    command_run small = run_plot({"--size", "1800x500", "--panels", "compliance,mobility,accelerance,nyquist,"
                                  "dynamic_stiffness", "--output", path("small.svg"), step_run});
    EXPECT_EQ(small.status, 2);
    // 1800x500 is refused with status 2, and the message gives the smallest size that fits.
    EXPECT_NE(small.error.find("the smallest that fits is 1800x1278"), std::string::npos) << small.error;
    // A panel a run lacks: refused, or drawn for the others and said.
    command_run lacking = run_plot({"--panels", "transmissibility", "--output", path("lacking.svg"), log_run, step_run});
    // step_run has no transmissibility, so without --skip-missing the plot fails with status 1 and
    // writes no picture.
    EXPECT_EQ(lacking.status, 1);
    EXPECT_EQ(lacking.error, "sdof_frf_plot: " + step_run +
                                 " holds no transmissibility for the panel --panels asks for (--skip-missing draws the others)\n");
    EXPECT_FALSE(fs::exists(path("lacking.svg")));
    command_run skipping =
        run_plot({"--skip-missing", "--panels", "transmissibility", "--output", path("lacking.svg"), log_run, step_run});
    // With --skip-missing the panel is drawn for log_run alone, and a note names the run left out.
    EXPECT_EQ(skipping.status, 0) << skipping.error;
    EXPECT_EQ(skipping.error, "sdof_frf_plot: note: " + step_run +
                                  " is left out of the transmissibility panel: it holds no transmissibility\n");
    // Names of no format of ours are never written; standard output takes --format.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--output", path("picture.jpg"), step_run},
          std::vector<std::string>{"--output", path("picture.svg"), "--format", "png", step_run},
          std::vector<std::string>{"--size", "10x", step_run}, std::vector<std::string>{"--frequency-range", "5:1", step_run},
          std::vector<std::string>{"--magnitude-range", "speed=1:2", step_run},
          std::vector<std::string>{"--label", "one", "--label", "two", step_run},
          std::vector<std::string>{"--font-scale", "4", step_run},
          std::vector<std::string>{"--measured", path("none.uff"), "--record", "1.5", step_run}}) {
        // Each set of arguments is refused with status 2, and picture.jpg is never made.
        command_run refused = run_plot(arguments);
        EXPECT_EQ(refused.status, 2) << arguments[1] << ": " << refused.error;
        EXPECT_FALSE(fs::exists(path("picture.jpg")));
    }
    // A PDF's size is in inches: 10 by 8 is a page of 720 by 576 points.
    ASSERT_EQ(run_plot({"--size", "10x8", "--output", path("page.pdf"), step_run}).status, 0);
    // 10 × 72 = 720 and 8 × 72 = 576 points.
    EXPECT_NE(file_contents(path("page.pdf")).find("MediaBox [ 0 0 720 576 ]"), std::string::npos);
    command_run png = run_plot({"--format", "png", "--output", "-", step_run});
    ASSERT_EQ(png.status, 0) << png.error;
    // --format png sets the format when the output is '-', which has no name to tell the format
    // by.
    EXPECT_EQ(png.output.substr(1, 3), "PNG");
}

}  // namespace

namespace {

TEST_F(comparison, a_measurement_is_drawn_as_points_over_the_runs_and_its_fit_dashed_with_its_errors)
{
    // The measurement: a run's exact compliance at 0.05 Hz steps, read back as a table.
    const std::string measured_run = make_run("measured", "--mass 1 --stiffness 1000 --damping-ratio 0.03 --step 0.05 --from 1 "
                                                          "--to 12 --csv " + path("measured.csv") + " --only-csv");
    // The model is the design run to 20 Hz with ζ 0.05 and only the compliance. The measurement
    // was made with ζ 0.03 from 1 to 12 Hz by 0.05, which gives 221 points.
    const std::string model = make_run("model", "--mass 1 --stiffness 1000 --damping-ratio 0.05 --step 0.05 --to 20 "
                                                "--functions compliance");
    command_run plot = run_plot({"--panels", "compliance", "--measured", path("measured.csv"), "--measured-function",
                                 "compliance", "--fit", "--label", "design", "--output", path("overlay.svg"), model});
    ASSERT_EQ(plot.status, 0) << plot.error;
    const picture found = read_picture(path("overlay.svg"));
    // The legend: the run by its label, the measurement by its file, the fit by fn and ζ with
    // their errors (an exact measurement: errors far below the values' last digit shown).
    EXPECT_EQ(count_of(found.texts, "design: fn 5.033 Hz, ζ 0.05"), 1);
    EXPECT_EQ(count_of(found.texts, "measured: " + path("measured.csv")), 1);
    bool fit_named = false;
    for (const std::string& text : found.texts)
        fit_named = fit_named || std::regex_match(text, std::regex("fit: fn 5\\.03292[0-9]* ± [0-9.e+-]+ Hz, ζ 0\\.03[0-9]* ± [0-9.e+-]+"));
    EXPECT_TRUE(fit_named);
    // Points for the measurement (221 lines: in both panels), a line for the run and the fit.
    int points = 0;
    // The 221 measured points appear in both the magnitude panel and the phase panel.
    for (const curve& each : found.curves) points += each.points;
    EXPECT_GE(points, 2 * 221);
    // A fit asks for a measurement; a measurement of a base's function is drawn but not fitted.
    EXPECT_EQ(run_plot({"--fit", "--output", path("no.svg"), model}).status, 2);
    // --fit without --measured is refused with status 2. A measured transmissibility follows: it
    // is drawn, but its fit is refused.
    const std::string base = make_run("base", "--mass 1 --stiffness 1000 --damping-ratio 0.03 --step 0.05 --from 1 --to 12 "
                                              "--functions transmissibility --csv " + path("base.csv") + " --only-csv");
    EXPECT_EQ(run_plot({"--measured", path("base.csv"), "--measured-function", "transmissibility", "--output",
                        path("base.svg"), model}).status, 0);
    command_run base_fit = run_plot({"--measured", path("base.csv"), "--measured-function", "transmissibility", "--fit",
                                     "--output", path("base_fit.svg"), model});
    // The base function's fit fails with status 1, and no picture is written.
    EXPECT_EQ(base_fit.status, 1);
    EXPECT_NE(base_fit.error.find("a function of the base's motion"), std::string::npos) << base_fit.error;
    EXPECT_FALSE(fs::exists(path("base_fit.svg")));
}

}  // namespace
