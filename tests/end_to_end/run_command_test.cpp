// sdof_frf_run: its files against sdof_frf's for the same answers, its CSV table against the
// program's own arithmetic, and the command lines and runs it refuses.
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "response/frequency_grid.h"
#include "response/frequency_sweep.h"
#include "results/csv_table.h"
#include "run_command/run_options.h"
#include "tests/end_to_end/program_folder.h"
#include "tests/support/nan_and_infinity.h"

namespace {

using namespace sdof_frf_test;
namespace fs = std::filesystem;

// Runs sdof_frf_run as its own process and checks what it leaves behind: result files byte for
// byte equal to those the interactive program writes from the same system typed into its dialogue,
// a CSV table on standard output, and the statuses of runs it refuses (2) or cannot finish (1).
// Each command line is one string split into words, and the fixture can list every path under a
// folder, which lets a test show that a refused or failed run made nothing. The tests use
// in_folder for folder, path(), write_file() and file_contents(), and run_without_terminal() for
// the runs.
class run_command : public in_folder {
protected:
    // The first field of run_setup holds answers for a dialogue, left empty because this program
    // takes everything from its arguments; the second is the working directory, so relative
    // --folder and --csv paths resolve inside it.
    program_run run_command_line(const std::string& options, const std::string& directory)
    {
        run_setup setup{"", directory};
        setup.program = sdof_frf_run_program;
        setup.arguments = words_of(options);
        return run_without_terminal(setup);
    }
    // Lists every path below directory, at any depth, each prefixed with directory as passed in;
    // an empty result means the run created nothing there. The order is whatever the iterator
    // yields.
    std::vector<std::string> entries(const std::string& directory) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(directory)) names.push_back(entry.path().string());
        return names;
    }
};

// One system said two ways. The answers follow the dialogue's order: units (1 english, 2 metric),
// which pair is given (1 mass and stiffness, 2 mass and natural frequency, 3 stiffness and natural
// frequency), the two values, the damping kind (1 damping ratio, 2 Q), its value, then the step.
struct equivalent_row {
    const char* options;
    const char* answers;  // the same system in sdof_frf's dialogue
};

TEST_F(run_command, writes_the_files_sdof_frf_writes_for_the_same_answers)
{
    // The rows reach the ends of the double range (1e300 against 1e-300), zero damping, a damping
    // ratio written -0 that passes the rule of 0 or more, the --name=value spelling, and a step of
    // 1000 Hz whose grid holds only 0 and 1000 Hz.
    const equivalent_row rows[] = {
        {"--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1", "2 1 1 1000 1 0.05 1"},
        {"--units english --mass 386 --stiffness 1000 --q 10 --step 0.5", "1 1 386 1000 2 10 0.5"},
        {"--units english --mass 10 --natural-frequency 20 --damping-ratio 0.02 --step 0.25", "1 2 10 20 1 0.02 0.25"},
        {"--units english --stiffness 1000 --natural-frequency 5.032921210448704 --damping-ratio 0.05 --step 0.1",
         "1 3 1000 5.032921210448704 1 0.05 0.1"},
        {"--units metric --mass 1 --natural-frequency 10 --damping-ratio 0 --step 0.5", "2 2 1 10 1 0 0.5"},
        {"--units metric --stiffness 1e300 --natural-frequency 1e-300 --q 1e-300 --step 3e-301",
         "2 3 1e300 1e-300 2 1e-300 3e-301"},
        {"--units metric --mass 1e300 --stiffness 1e-300 --damping-ratio 1e300 --step 1", "2 1 1e300 1e-300 1 1e300 1"},
        {"--units english --mass 1e-300 --natural-frequency 0.25 --damping-ratio 2.5 --step 0.1",
         "1 2 1e-300 0.25 1 2.5 0.1"},
        {"--units metric --mass 1 --stiffness 1000 --q 0.5 --step 1000", "2 1 1 1000 2 0.5 1000"},  // two points
        {"--units metric --mass=2 --stiffness=3e4 --damping-ratio=-0 --step=0.3", "2 1 2 3e4 1 -0 0.3"},
    };
    for (const equivalent_row& row : rows) {
        // Both folders are emptied for every row so that one row's files cannot pass for
        // another's; only the dialogue's folder is made again, because the scripted run must
        // create its --folder itself.
        const std::string dialogue = path("dialogue"), options = path("options");
        fs::remove_all(dialogue);
        fs::remove_all(options);
        fs::create_directory(dialogue);
        // Run with only answers and a folder: this is the dialogue's run, and its standard output
        // holds the whole dialogue, summary included.
        program_run interactive = run_without_terminal({row.answers, dialogue});
        // The scripted run works in the fixture folder and names its result folder relative to it,
        // so both runs' files sit side by side.
        program_run scripted = run_command_line(std::string(row.options) + " --folder " + options, folder);
        EXPECT_EQ(scripted.exit_status, 0) << row.options << ": " << scripted.standard_error;
        EXPECT_EQ(scripted.standard_error, "") << row.options;
        // The summary in the dialogue's words and numbers, with the platform's line ends; Q and
        // the damping ratio without the dialogue's "Hz".
        const std::string dialogue_summary =
            std::regex_replace(interactive.standard_output, std::regex("(Q=.{8}|damp=.{8}) Hz      "), "$1");
        // The characteristic points follow the summary.
        const std::size_t points = scripted.standard_output.find("characteristic points:\n");
        // An ASSERT inside the loop ends the whole test at the first row without points, not just
        // that row.
        ASSERT_NE(points, std::string::npos) << row.options;
        // The check uses find rather than equality because the dialogue's output holds more than
        // the summary. The scripted summary, turned to the platform's line ends by crlf, only has
        // to appear inside the edited dialogue text.
        EXPECT_NE(dialogue_summary.find(crlf(scripted.standard_output.substr(0, points))), std::string::npos) << row.options;
        // The scripted output must also open with the three blank lines and the heading, not
        // merely contain them somewhere.
        EXPECT_TRUE(scripted.standard_output.starts_with("\n\n\n Input Summary:\n\n")) << row.options;
        for (output_slot slot : force_output_slots) {
            const std::string name = sdof_frf::result_file_name(slot);
            ASSERT_TRUE(fs::exists(options + "/" + name)) << row.options << ": " << name;
            // The files are compared with == so that a mismatch prints only the row and the file
            // name, not two whole result files.
            EXPECT_TRUE(file_contents(options + "/" + name) == file_contents(dialogue + "/" + name))
                << row.options << ": " << name;
        }
    }
}

TEST_F(run_command, the_csv_on_standard_output_comes_without_the_summary)
{
    // --csv - sends the table to standard output. The summary must then stay off standard output,
    // even though the result files still go to the files folder.
    program_run run = run_command_line("--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1 "
                                       "--folder files --csv -",
                                       folder);
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    const std::vector<std::string> lines = lines_of(run.standard_output);
    // The 43 lines are the header and 42 points, from 0 to 41 Hz. For 1 kg on 1000 N/m the natural
    // frequency is about 5.033 Hz; eight times that is about 40.26 Hz, and the grid runs on to the
    // first step at or beyond it.
    ASSERT_EQ(lines.size(), 43u);
    EXPECT_EQ(lines[0], sdof_frf::csv_header() + "\n");
    // The 0 Hz row must match exactly, as text. The values 0.001 and 1000 are 1/k and k for k =
    // 1000 N/m, and nan stands where a column has no value at zero frequency.
    EXPECT_EQ(lines[1], "0,1,-0,1,0,0.001,-0,0.001,0,1000,0,1000,-0,0,0,0,-0,nan,nan,nan,nan,-0,0,0,-180,nan,nan,nan,nan\n");
    // The result file holds the same 42 points, one line each, with no header.
    EXPECT_EQ(lines_of(file_contents(path("files/compliance_complex.out"))).size(), 42u);
}

// Pairs a command line with the first line of standard error that must follow the prefix
// "sdof_frf_run: " when the line is refused.
struct refused_row {
    const char* options;
    const char* message;
};

TEST_F(run_command, a_command_line_it_does_not_take_is_refused_with_status_2_and_nothing_made)
{
    // These options are added to most rows, so a refused line asks for a folder and a table as
    // well. The empty folder afterwards then shows that neither was made.
    const std::string valid_rest = " --folder out --csv table.csv";
    // Numbers are parsed strictly: a decimal comma, a unit suffix, hex, nan, inf and a doubled
    // sign are each refused. 1e400 and 1e-400 overflow and underflow a double, so they get the
    // range message instead.
    const refused_row rows[] = {
        {"--units imperial --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1",
         "--units takes english or metric, not \"imperial\""},
        {"--units metric --mass 1,5 --stiffness 1000 --damping-ratio 0.05 --step 1",
         "--mass takes a number greater than 0, not \"1,5\""},
        {"--units metric --mass 1kg --stiffness 1000 --damping-ratio 0.05 --step 1",
         "--mass takes a number greater than 0, not \"1kg\""},
        {"--units metric --mass 1 --stiffness abc --damping-ratio 0.05 --step 1",
         "--stiffness takes a number greater than 0, not \"abc\""},
        {"--units metric --mass 1 --stiffness 0x10 --damping-ratio 0.05 --step 1",
         "--stiffness takes a number greater than 0, not \"0x10\""},
        {"--units metric --mass 1 --natural-frequency nan --damping-ratio 0.05 --step 1",
         "--natural-frequency takes a number greater than 0, not \"nan\""},
        {"--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step inf",
         "--step takes a number greater than 0, not \"inf\""},
        {"--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1e400",
         "--step takes a number within the range of a double, not \"1e400\""},
        {"--units metric --mass 1e-400 --stiffness 1000 --damping-ratio 0.05 --step 1",
         "--mass takes a number within the range of a double, not \"1e-400\""},
        {"--units metric --mass +-1 --stiffness 1000 --damping-ratio 0.05 --step 1",
         "--mass takes a number greater than 0, not \"+-1\""},
        {"--units metric --mass 0 --stiffness 1000 --damping-ratio 0.05 --step 1",
         "--mass takes a number greater than 0, not \"0\""},
        {"--units metric --mass 1 --stiffness -1000 --damping-ratio 0.05 --step 1",
         "--stiffness takes a number greater than 0, not \"-1000\""},
        {"--units metric --mass 1 --stiffness 1000 --damping-ratio -0.05 --step 1",
         "--damping-ratio takes a number of 0 or more, not \"-0.05\""},
        {"--units metric --mass 1 --stiffness 1000 --q 0 --step 1", "--q takes a number greater than 0, not \"0\""},
        {"--mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1", "--units is required"},
        {"--units metric --mass 1 --damping-ratio 0.05 --step 1",
         "give two of --mass, --stiffness and --natural-frequency, not fewer"},
        {"--units metric --mass 1 --stiffness 1000 --natural-frequency 5 --damping-ratio 0.05 --step 1",
         "give two of --mass, --stiffness and --natural-frequency, not all three"},
        {"--units metric --mass 1 --stiffness 1000 --step 1",
         "give one of --damping-ratio, --q and --loss-factor, not none"},
        {"--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --q 10 --step 1",
         "give one of --damping-ratio, --q and --loss-factor, not more than one"},
        {"--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05",
         "give one of --step, --points-per-decade and --frequencies, not none"},
        {"--units metric --mass 1 --mass 2 --stiffness 1000 --damping-ratio 0.05 --step 1", "--mass is given twice"},
        {"--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1 extra",
         "unexpected argument \"extra\""},
        {"--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1 --colour red",
         "unknown option \"--colour\""},
        {"--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1 --only-csv --folder x",
         "--only-csv needs --csv FILE"},
        {"--units metric --stiffness 1000 --damping-ratio 0.05 --step 1 --mass", "--mass needs a value"},
        {"--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1 --quiet=yes",
         "--quiet takes no value"},
        // A path option never takes the next option for its value.
        {"--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1 --folder --quiet",
         "--folder needs a DIR, not the option \"--quiet\" (a name that starts with \"-\" is written ./--quiet or "
         "--folder=--quiet)"},
        {"--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1 --csv --only-csv",
         "--csv needs a FILE, not the option \"--only-csv\" (a name that starts with \"-\" is written ./--only-csv or "
         "--csv=--only-csv)"},
        {"--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1 --folder -", "--folder needs a DIR, not \"-\""},
        // --help is an option, never the value of another.
        {"--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1 --csv --help",
         "--csv needs a FILE, not the option \"--help\" (a name that starts with \"-\" is written ./--help or "
         "--csv=--help)"},
    };
    for (const refused_row& row : rows) {
        // The rest is left off rows about --csv, --folder or --only-csv, whose own arguments it
        // would repeat or complete. It is also left off the --mass row, where --mass comes last
        // and would take --folder as its value.
        const bool with_rest = std::string(row.message).find("--only-csv") == std::string::npos &&
                               std::string(row.message).find("--csv") == std::string::npos &&
                               std::string(row.message).find("--folder") == std::string::npos &&
                               std::string(row.message) != "--mass needs a value";
        program_run run = run_command_line(row.options + (with_rest ? valid_rest : ""), folder);
        // Status 2 marks a command line the program does not take; the failures further down,
        // where the run itself cannot be done, use status 1.
        EXPECT_EQ(run.exit_status, 2) << row.options;
        EXPECT_EQ(run.standard_output, "") << row.options;
        // The first line is cut at the first newline, so a missing hint line still leaves a
        // readable comparison of the message itself.
        const std::string first_line = run.standard_error.substr(0, run.standard_error.find('\n') + 1);
        EXPECT_EQ(first_line, std::string("sdof_frf_run: ") + row.message + "\n") << row.options;
        // One line that names the problem, and where to read more.
        EXPECT_EQ(run.standard_error, first_line + "Try 'sdof_frf_run --help'.\n") << row.options;
        // The folder is never cleared between rows, so a file made by any refused run fails this
        // row and every later one.
        EXPECT_TRUE(entries(folder).empty()) << row.options;
    }
}

// Pairs a command line with the whole of the standard error it must produce when the run fails.
struct failing_row {
    const char* options;
    const char* message;
};

TEST_F(run_command, a_run_that_cannot_be_done_ends_with_status_1_and_leaves_nothing)
{
    // This plain file sits where the fourth row wants a folder, so making plain_file/sub fails
    // with "Not a directory".
    write_file("plain_file", "not a folder");
    // Each failure comes after the command line is accepted. 1e6 Hz over steps of 1e-6 Hz needs
    // about 8e12 points, far past 2147483647. Eight times 1e308 overflows a double. In the third
    // row k/m = 1e600 overflows to infinity, so the natural frequency is inf.
    const failing_row rows[] = {
        {"--units metric --mass 1 --natural-frequency 1e6 --damping-ratio 0.05 --step 1e-6 --folder out --csv t.csv",
         "sdof_frf_run: no result file was written: the frequency step (1e-06 Hz) is too small for the natural "
         "frequency (1e+06 Hz): the grid would need more than 2147483647 points\n"},
        {"--units metric --mass 1 --natural-frequency 1e308 --damping-ratio 0.05 --step 1e300 --folder out",
         "sdof_frf_run: no result file was written: eight times the natural frequency (1e+308 Hz) is beyond the "
         "largest number\n"},
        {"--units metric --mass 1e-300 --stiffness 1e300 --damping-ratio 0.05 --step 1 --folder out",
         "sdof_frf_run: no result file was written: the natural frequency is infinite (inf Hz)\n"},
        {"--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1 --folder plain_file/sub/out --csv t.csv",
         "sdof_frf_run: cannot make the folder plain_file/sub: Not a directory\n"},
        {"--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1 --folder new/out --csv no/such/t.csv",
         "sdof_frf_run: cannot open no/such/t.csv for writing: No such file or directory\n"},
    };
    for (const failing_row& row : rows) {
        program_run run = run_command_line(std::string(row.options) + " --quiet", folder);
        EXPECT_EQ(run.exit_status, 1) << row.options;
        EXPECT_EQ(run.standard_error, row.message) << row.options;
        // Only the plain file may remain. The out and new folders and t.csv must be gone, whether
        // or not the run got as far as making them.
        EXPECT_EQ(entries(folder), std::vector<std::string>{path("plain_file")}) << row.options;
    }
}

TEST_F(run_command, a_full_disk_is_a_failure_and_says_which_file)
{
    fs::create_directory(path("out"));
    // Writes through this link go to /dev/full, which accepts the open and fails every write with
    // ENOSPC. The failure therefore comes while the file is written, not when it is opened.
    fs::create_symlink("/dev/full", path("out/mobility_complex.out"));
    program_run run =
        run_command_line("--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 0.01 --folder out --quiet",
                         folder);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.standard_error, "sdof_frf_run: cannot write to out/mobility_complex.out: No space left on device; "
                                  "what was not written is missing from it\n");
}

TEST_F(run_command, help_and_version)
{
    program_run help = run_command_line("--help", folder);
    EXPECT_EQ(help.exit_status, 0);
    // The test looks for fragments of the usage text, not the whole text.
    for (const char* word : {"--units english|metric", "--natural-frequency F", "--csv FILE", "--only-csv", "Exit status"})
        EXPECT_NE(help.standard_output.find(word), std::string::npos) << word;
    program_run version = run_command_line("--version", folder);
    EXPECT_EQ(version.exit_status, 0);
    // SDOF_FRF_VERSION must be a string literal defined for the test build, since it is joined to
    // the literals around it.
    EXPECT_EQ(version.standard_output, "sdof_frf_run " SDOF_FRF_VERSION "\n");
    // Neither --help nor --version creates anything in the folder.
    EXPECT_TRUE(entries(folder).empty());
}

TEST_F(run_command, a_table_that_would_be_one_of_the_result_files_is_refused_before_anything_is_made)
{
    fs::create_directory(path("out"));
    write_file("out/compliance_complex.out", "earlier results\r\n");
    // The hard link reaches the existing result under another name; the symbolic link points at a
    // result file that does not exist yet.
    fs::create_hard_link(path("out/compliance_complex.out"), path("hard_link.csv"));
    fs::create_symlink("out/mobility_complex.out", path("soft_link.csv"));
    // Each table is a file the run would write as a result: named in the folder ".", given
    // directly, reached through "..", reached through either link, or, with no --folder, a result
    // file in the working directory.
    const char* tables[] = {"nd_compliance_complex.out --folder .", "out/compliance_complex.out --folder out",
                            "out/../out/compliance_complex.out --folder out", "hard_link.csv --folder out",
                            "soft_link.csv --folder out", "./accelerance_magnitude_phase.out"};
    for (const char* table : tables) {
        program_run run = run_command_line(
            std::string("--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1 --quiet --csv ") + table,
            folder);
        EXPECT_EQ(run.exit_status, 2) << table;
        // The message names the table and the result file it would be, of either the complex or
        // the magnitude-phase kind.
        EXPECT_TRUE(std::regex_match(run.standard_error,
                                     std::regex("sdof_frf_run: --csv .* would be the result file .*_(complex|magnitude_phase)"
                                                "\\.out of this run\n")))
            << table << ": " << run.standard_error;
        // The refusal comes before any file is opened for writing. The earlier result keeps its
        // contents, CRLF included, and out still holds one entry, so the symbolic link's target
        // was never created.
        EXPECT_EQ(file_contents(path("out/compliance_complex.out")), "earlier results\r\n") << table;
        EXPECT_EQ(entries(path("out")).size(), 1u) << table;
    }
}

TEST_F(run_command, the_table_and_the_result_files_are_opened_and_locked_before_any_is_emptied)
{
    // The table is held by a run in its sweep: nothing of the earlier results may be emptied.
    fs::create_directory(path("out"));
    fs::create_directory(path("held"));
    write_file("out/compliance_complex.out", "earlier results\r\n");
    write_file("table.csv", "earlier table\n");
    // A dialogue run with a 0.001 Hz step, whose file is held by held_run until release.
    run_setup holder{"2 1 1 1000 1 0.05 0.001", path("held")};
    held_run held(holder, path("held/" + std::string(result_file_name(14))));
    // The test waits until the held run's file has content, so that run is writing before the
    // command starts.
    ASSERT_TRUE(eventually([&] { return !file_contents(path("held/nd_compliance_complex.out")).empty(); }));
    // Through this link, the command's nd_compliance_complex.out is the very file the held run is
    // writing.
    fs::create_symlink(path("held/nd_compliance_complex.out"), path("out/nd_compliance_complex.out"));
    program_run run = run_command_line(
        "--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1 --quiet --folder out --csv table.csv",
        folder);
    std::string fifo_bytes;
    // The held run is released only after the command has ended, so it was writing throughout the
    // command's run.
    held.release(fifo_bytes);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.standard_error,
              "sdof_frf_run: cannot open out/nd_compliance_complex.out for writing: another sdof_frf run is writing it\n");
    // Neither the table nor the other result file was emptied, although the clash was met on a
    // different result file.
    EXPECT_EQ(file_contents(path("out/compliance_complex.out")), "earlier results\r\n");
    EXPECT_EQ(file_contents(path("table.csv")), "earlier table\n");
}

// Runs a command line under bash with its standard output into `consumer`, as in a script with
// pipefail: the statuses of the pipe's commands.
program_run run_in_pipe(const std::string& options, const std::string& consumer, const std::string& directory)
{
    // bash receives the program path as $0, so the options are spliced into the script text and
    // split by bash. PIPESTATUS then prints the program's status and the consumer's, separated by
    // a space.
    run_setup setup{"", directory};
    setup.program = "/bin/bash";
    setup.arguments = {"-c", "set -o pipefail; \"$0\" " + options + " | " + consumer + "; echo \"${PIPESTATUS[*]}\"",
                       sdof_frf_run_program};
    return run_without_terminal(setup);
}

TEST_F(run_command, a_reader_that_goes_away_ends_the_table_at_once_and_the_command_as_a_filter)
{
    // Twenty million rows would take a minute to write; the reader takes 100 bytes.
    const auto started = std::chrono::steady_clock::now();
    // A 2e-6 Hz step up to about 40.26 Hz makes about twenty million rows. head takes 100 bytes,
    // exits and closes the pipe.
    program_run alone = run_in_pipe(
        "--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 0.000002 --only-csv --csv -",
        "head -c 100 > /dev/null", folder);
    // Ten seconds is far below the minute a full write would take, so a pass shows the program
    // stopped soon after its reader left.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    // 141 is the shell's 128 plus SIGPIPE's 13: the program ends by that signal with nothing on
    // standard error, and head's status is 0.
    EXPECT_EQ(alone.standard_output, "141 0\n");
    EXPECT_EQ(alone.standard_error, "");

    // With the result files too: they are the run's results, and are completed.
    program_run with_files = run_in_pipe(
        "--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 0.001 --folder out --csv -",
        "head -c 100 > /dev/null", folder);
    EXPECT_EQ(with_files.standard_output, "141 0\n");
    EXPECT_EQ(with_files.standard_error, "");
    for (output_slot slot : force_output_slots)
        EXPECT_EQ(lines_of(file_contents(path("out/" + std::string(sdof_frf::result_file_name(slot))))).size(), 40265u);

    // The summary and --help into a reader that is gone end the same way: the command starts
    // once the reader has closed its end.
    for (const char* options : {"--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1 --folder more",
                                "--help"}) {
        run_setup setup{"", folder};
        setup.program = "/bin/bash";
        // The subshell waits half a second and then becomes the program through exec, so the
        // program's status is the pipe's first. The reader closes its standard input at once and
        // stays a second, so the pipe has no reader by the time the program writes.
        setup.arguments = {"-c",
                           std::string("(sleep 0.5; exec \"$0\" ") + options +
                               ") | (exec 0<&-; sleep 1); echo \"${PIPESTATUS[*]}\"",
                           sdof_frf_run_program};
        program_run run = run_without_terminal(setup);
        // The summary and the usage text end the same way as the table: by SIGPIPE, with nothing
        // on standard error.
        EXPECT_EQ(run.standard_output, "141 0\n") << options;
        EXPECT_EQ(run.standard_error, "") << options;
    }
}

TEST_F(run_command, output_asked_for_on_a_closed_standard_output_is_a_failure)
{
    const std::string table = "--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1 --only-csv --csv -";
    for (const std::string& options : {table, std::string("--help"), std::string("--version")}) {
        run_setup setup{"", folder};
        setup.program = sdof_frf_run_program;
        setup.arguments = words_of(options);
        // Descriptor 1 is closed in the child process, so writing to standard output fails with
        // "Bad file descriptor".
        setup.closed_descriptors = {1};
        program_run run = run_without_terminal(setup);
        // The table, the usage text and the version all fail the same way, with status 1 and the
        // same message.
        EXPECT_EQ(run.exit_status, 1) << options;
        EXPECT_EQ(run.standard_error, "sdof_frf_run: cannot write to standard output: Bad file descriptor; what was not "
                                      "written is missing from it\n")
            << options;
    }
    // Nothing asked for there: a quiet run is a success.
    run_setup quiet{"", folder};
    quiet.program = sdof_frf_run_program;
    quiet.arguments = words_of("--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1 --quiet");
    quiet.closed_descriptors = {1};
    // With --quiet and no table on standard output the run writes nothing to descriptor 1, so the
    // closed descriptor does not matter.
    EXPECT_EQ(run_without_terminal(quiet).exit_status, 0);
}

TEST_F(run_command, numbers_take_a_leading_plus_and_messages_spell_infinity_as_inf)
{
    // A leading + on every number must still be accepted.
    program_run run = run_command_line("--units metric --mass +1 --stiffness +1000 --damping-ratio +0.05 --step +1 --quiet",
                                       folder);
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    program_run summary = run_command_line("--units metric --mass 1 --stiffness 1000 --q 10 --step 1 --folder s", folder);
    // With Q 10, the summary shows the damping ratio as 1/(2Q) = 0.05, right-aligned in an
    // eight-character field after its label.
    EXPECT_NE(summary.standard_output.find("      Q=      10\n   damp=    0.05\n"), std::string::npos)
        << summary.standard_output;
}

}  // namespace
