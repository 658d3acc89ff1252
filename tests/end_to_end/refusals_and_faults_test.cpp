// Grids that cannot end, result files that cannot be opened or written, and callers that
// leave the program a hostile start: what it reports and what it keeps intact.
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

#include <gtest/gtest.h>

#include "tests/end_to_end/program_folder.h"

namespace {

using namespace sdof_frf_test;

namespace fs = std::filesystem;

// The answers typed into the dialogue, and the reason that must follow the fixed prefix on
// standard error.
struct endless_row {
    const char* answers;
    const char* message;
};

// The run must stop with only its message and exit status 255, leaving the folder holding just the
// one file written before it.
TEST_F(in_folder, a_grid_that_cannot_end_is_refused_before_any_file_is_touched)
{
    // For the last row the grid runs to eight times 1e6 Hz, 8e6 Hz, in steps of 1e-6 Hz: 8e12
    // points, far above 2147483647. In the 1e308 row, eight times the natural frequency is 8e308,
    // past the largest double (about 1.8e308).
    const endless_row rows[] = {
        {"2 2 1 10 1 0.05 0",
         "the frequency step (0 Hz) is not greater than zero, so the grid never passes eight times the natural "
         "frequency (10 Hz)"},
        {"2 2 1 10 1 0.05 -1",
         "the frequency step (-1 Hz) is not greater than zero, so the grid never passes eight times the natural "
         "frequency (10 Hz)"},
        {"2 2 1 0 1 0.05 0",
         "the frequency step (0 Hz) is not greater than zero, so the grid never passes eight times the natural "
         "frequency (0 Hz)"},
        {"2 2 1 -1 1 0.05 -1e400",
         "the frequency step (-1.#INF Hz) is not greater than zero, so the grid never passes eight times the "
         "natural frequency (-1 Hz)"},
        {"", "the natural frequency is not a number (-1.#IND)"},
        {"2 1 0 1000 1 0.05 1", "the natural frequency is infinite (1.#INF Hz)"},
        {"2 2 1 1e308 1 0.05 1e300", "eight times the natural frequency (1e+308 Hz) is beyond the largest number"},
        {"2 2 1 1e6 1 0.05 1e-6",
         "the frequency step (1e-006 Hz) is too small for the natural frequency (1e+006 Hz): the grid would need "
         "more than 2147483647 points"},
    };
    // This earlier file must keep its content through every row, which shows that no result file
    // was truncated or replaced.
    write_file(result_file_name(5), "earlier results\r\n");
    for (const endless_row& row : rows) {
        // The same folder serves all rows, so each row also checks that the rows before it left
        // nothing behind.
        program_run run = this->run(row.answers);
        EXPECT_EQ(run.standard_error, std::string("sdof_frf: no result file was written: ") + row.message + "\r\n");
        EXPECT_EQ(run.exit_status, 255) << row.answers;
        EXPECT_EQ(run.standard_output.find("Output Files"), std::string::npos) << row.answers;
        // The console ends right after the last answer is read, with the closing prompt; crlf
        // gives the expected text the program's line ends.
        EXPECT_TRUE(run.standard_output.ends_with(crlf(" Hz      \n" + closing_prompt))) << row.answers;
        // One entry means nothing else was created, not even briefly kept files.
        std::size_t files = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
        EXPECT_EQ(files, 1u) << row.answers;
        EXPECT_EQ(result(5), "earlier results\r\n");
    }
}

TEST_F(in_folder, a_result_name_taken_by_a_folder_stops_before_the_sweep_and_keeps_earlier_results)
{
    write_file(result_file_name(1), "earlier results\r\n");
    // A directory under slot 3's name makes that open fail after slots 1 and 2 have been dealt
    // with.
    fs::create_directory(path(result_file_name(3)));
    program_run run = this->run(typical_answers);
    EXPECT_EQ(run.standard_error, "sdof_frf: cannot open compliance_complex.out for writing: Is a directory\r\n");
    EXPECT_EQ(run.exit_status, 255);
    // Only the banner, the dialogue and the closing prompt appear: no listing of output files.
    EXPECT_EQ(run.standard_output, crlf(banner + typical_dialogue + closing_prompt));
    // Slot 1 held results before the run, and the failed run must not leave it emptied or
    // overwritten.
    EXPECT_EQ(result(1), "earlier results\r\n");
    EXPECT_FALSE(fs::exists(path(result_file_name(2))));  // made before the failure, and removed again
    // Slot 4 must not exist either, whether it was never made or was removed after the failure.
    EXPECT_FALSE(fs::exists(path(result_file_name(4))));
}

TEST_F(in_folder, a_name_that_cannot_be_created_is_reported_with_the_reason)
{
    // A dangling link whose target lies in a folder that does not exist makes creating the file
    // fail with ENOENT, and the message carries that reason.
    fs::create_symlink(path("missing/folder/file"), path(result_file_name(14)));
    program_run run = this->run(typical_answers);
    EXPECT_EQ(run.standard_error,
              "sdof_frf: cannot open apparent_mass_magnitude_phase.out for writing: No such file or directory\r\n");
    EXPECT_EQ(run.standard_output.find("Output Files"), std::string::npos);
}

TEST_F(in_folder, a_full_device_in_place_of_a_result_file_is_reported_and_the_rest_completes)
{
    // On Linux, /dev/full opens normally but every write to it fails with ENOSPC.
    fs::create_symlink("/dev/full", path(result_file_name(6)));
    program_run run = this->run("2 1 1 1000 1 0.05 0.01");  // 4028 points: several write-outs
    EXPECT_EQ(run.standard_error,
              "sdof_frf: cannot write to dynamic_stiffness_magnitude_phase.out: No space left on device; what was not "
              "written is missing from it\r\n");
    // The status is still 255 although the sweep ran to its end.
    EXPECT_EQ(run.exit_status, 255);
    EXPECT_NE(run.standard_output.find("Output Files"), std::string::npos);
    // The neighbouring files are whole, one line per grid point, so one failing file does not cut
    // the others short.
    EXPECT_EQ(lines_of(result(5)).size(), 4028u);
    EXPECT_EQ(lines_of(result(7)).size(), 4028u);
}

// With a 20000-byte limit on file size and SIGXFSZ ignored, a write past the limit fails with
// EFBIG instead of the signal ending the process.
void limit_file_size_ignoring_its_signal()
{
    rlimit limit{20000, 20000};
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, SIG_IGN);
}

// Same limit, but the signal keeps its default action, which would end the process.
void limit_file_size_with_its_signal_at_the_default()
{
    rlimit limit{20000, 20000};
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, SIG_DFL);  // the program itself keeps SIGXFSZ from ending it
}

TEST_F(in_folder, a_file_size_limit_is_reported_for_every_file_it_cuts)
{
    // Both caller setups must give the same outcome: no death by signal, status 255, and every
    // file reported.
    for (void (*limit)() : {limit_file_size_ignoring_its_signal, limit_file_size_with_its_signal_at_the_default}) {
        program_run run = run_without_terminal({"2 1 1 1000 1 0.05 0.01", folder, false, limit});
        EXPECT_EQ(run.end_signal, 0);
        EXPECT_EQ(run.exit_status, 255);
        for (int slot = 1; slot <= 14; ++slot) {
            std::string message = std::string("sdof_frf: cannot write to ") + result_file_name(slot) +
                                  ": File too large; what was not written is missing from it\r\n";
            EXPECT_NE(run.standard_error.find(message), std::string::npos) << result_file_name(slot);
            // Each file stops at exactly the limit, so everything up to it was written.
            EXPECT_EQ(result(slot).size(), 20000u);
        }
        EXPECT_NE(run.standard_output.find("Output Files"), std::string::npos);
    }
}

TEST_F(in_folder, standard_output_into_a_closed_pipe_costs_no_result)
{
    // The first run fills the folder, and its files become the expected contents. The second run
    // overwrites them in the same folder and must write the same bytes.
    program_run reference = this->run("2 1 1 1000 1 0.05 0.1");
    std::vector<std::string> expected;
    for (int slot = 1; slot <= 14; ++slot) expected.push_back(result(slot));
    // SIGPIPE is set back to its default here, so writing into a pipe nobody reads would end the
    // process unless the program guards against it; end_signal 0 checks that it did.
    run_setup setup{"2 1 1 1000 1 0.05 0.1", folder, true, [] { signal(SIGPIPE, SIG_DFL); }};
    program_run run = run_without_terminal(setup);
    EXPECT_EQ(run.end_signal, 0);
    EXPECT_EQ(run.exit_status, 255);
    EXPECT_EQ(run.standard_error,
              "sdof_frf: cannot write to standard output: Broken pipe; what was not written is missing from it\r\n");
    for (int slot = 1; slot <= 14; ++slot) EXPECT_EQ(result(slot), expected[slot - 1]) << result_file_name(slot);
}

// A caller may start the program with a standard descriptor closed (`sdof_frf >&-`). The
// first file opened would take that number and receive the console text or the messages.
struct closed_descriptor_row {
    const char* what;
    // Descriptor numbers closed in the second run only.
    std::vector<int> closed;
    const char* answers;
    // Zero in either field means no obstacle. A non-zero slot gets the same obstacle in both
    // folders, so both runs fail the same way.
    int folder_slot;  // a folder stands in this slot's place: it cannot be opened (0: none)
    int full_slot;    // this slot's name leads to /dev/full: it cannot be written (0: none)
};

TEST_F(in_folder, a_closed_standard_descriptor_never_lets_text_into_a_result_file)
{
    const closed_descriptor_row rows[] = {
        {"standard output closed", {1}, typical_answers.c_str(), 0, 0},
        {"standard error closed, a file that cannot be opened", {2}, typical_answers.c_str(), 3, 0},
        {"standard error closed, a file that cannot be written", {2}, "2 1 1 1000 1 0.05 0.01", 0, 6},
        {"all three closed", {0, 1, 2}, "", 0, 0},
    };
    for (const closed_descriptor_row& row : rows) {
        // The same run twice, each in a folder of its own: with all descriptors, and without some.
        program_run runs[2];
        std::string folders[2] = {path("reference"), path("closed")};
        for (int variant = 0; variant < 2; ++variant) {
            // Removing the folders first gives each row a fresh start.
            fs::remove_all(folders[variant]);
            fs::create_directory(folders[variant]);
            if (row.folder_slot) fs::create_directory(folders[variant] + "/" + result_file_name(row.folder_slot));
            if (row.full_slot) fs::create_symlink("/dev/full", folders[variant] + "/" + result_file_name(row.full_slot));
            run_setup setup{row.answers, folders[variant], false, {}};
            if (variant == 1) setup.closed_descriptors = row.closed;
            runs[variant] = run_without_terminal(setup);
        }
        // Only the run with closed descriptors is checked for its ending; the reference run just
        // supplies the files.
        EXPECT_EQ(runs[1].end_signal, 0) << row.what;
        EXPECT_EQ(runs[1].exit_status, 255) << row.what;
        for (int slot = 1; slot <= 14; ++slot) {
            std::string reference = folders[0] + "/" + result_file_name(slot);
            std::string closed = folders[1] + "/" + result_file_name(slot);
            // A file that exists in one folder only would be one that caught console text or
            // messages.
            EXPECT_EQ(fs::exists(closed), fs::exists(reference)) << row.what << ": " << result_file_name(slot);
            // This skips the folder slot and the link to /dev/full (a device, not a regular file);
            // regular files must match byte for byte.
            if (fs::is_regular_file(reference)) {
                EXPECT_EQ(file_contents(closed), file_contents(reference)) << row.what << ": " << result_file_name(slot);
            }
        }
    }
}

TEST_F(in_folder, a_fifo_without_a_reader_is_refused_at_once_and_earlier_results_stay)
{
    // The FIFO takes slot 1's place. The reason in the expected message is the one POSIX gives for
    // a non-blocking write-only open of a FIFO with no reader; timed_out false shows the run did
    // not hang waiting for one.
    ASSERT_EQ(mkfifo(path(result_file_name(1)).c_str(), 0600), 0);
    write_file(result_file_name(5), "earlier results\r\n");
    program_run run = this->run(typical_answers);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.standard_error,
              "sdof_frf: cannot open nd_compliance_complex.out for writing: No such device or address (a FIFO that "
              "no process is reading)\r\n");
    EXPECT_EQ(run.exit_status, 255);
    EXPECT_EQ(run.standard_output, crlf(banner + typical_dialogue + closing_prompt));
    EXPECT_EQ(result(5), "earlier results\r\n");
}

TEST_F(in_folder, a_fifo_with_a_reader_streams_the_file_s_exact_bytes)
{
    const std::string answers = "2 1 1 1000 1 0.05 0.01";  // 180 KB a file: more than a pipe holds
    fs::create_directory(path("reference"));
    // A run in a folder of its own gives the bytes slot 7 must carry through the FIFO.
    run_without_terminal({answers, path("reference"), false, {}});
    const std::string expected = file_contents(path("reference/") + result_file_name(7));

    const std::string fifo = path(result_file_name(7));
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The reader is there before the program starts; a writer of our own keeps the end of
    // file away until the program has finished.
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    // A write-only open blocks until a reader exists; the non-blocking reader opened just before
    // lets this one return at once.
    int keeper = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(reader, 0);
    ASSERT_GE(keeper, 0);
    // Clearing O_NONBLOCK makes read wait for data instead of failing with EAGAIN while the FIFO
    // is empty.
    fcntl(reader, F_SETFL, fcntl(reader, F_GETFL) & ~O_NONBLOCK);
    std::string received;
    std::thread reading([&] {
        char block[4096];
        // read returns 0 only once no writer is left, so this loop ends only after both the
        // program's end and the keeper are closed.
        for (ssize_t got; (got = read(reader, block, sizeof block)) > 0;) received.append(block, got);
    });
    program_run run = this->run(answers);
    // The program has finished, so closing the keeper lets the reader see end of file and the
    // thread end.
    close(keeper);
    reading.join();
    close(reader);
    EXPECT_EQ(run.standard_error, "");
    EXPECT_EQ(received.size(), expected.size());
    // Comparing with EXPECT_TRUE keeps a mismatch from printing both 180 KB strings; the size
    // check above reports the lengths.
    EXPECT_TRUE(received == expected);
    // Slot 8 stays an ordinary file next to the FIFO and is still complete.
    EXPECT_EQ(lines_of(result(8)).size(), 4028u);
}

}  // namespace
