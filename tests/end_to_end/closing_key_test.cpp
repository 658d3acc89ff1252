// The closing key through a pseudo-terminal of the program's own: codes, the terminal's
// mode on every way out, signals and job control during the wait.
#include <csignal>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/end_to_end/program_folder.h"

namespace {

using namespace sdof_frf_test;

struct key_row {
    const char* typed;
    int code;
};

TEST_F(in_folder, the_closing_key_and_its_code)
{
    // \x03 is read as key code 3 with end_signal 0, so the wait takes it as a key, not as a
    // signal; a two-byte sequence such as \xc3\xa9 yields a single code.
    const key_row rows[] = {
        {"a", 97},          {"\r", 13},           {"\x1b", 27},     {" ", 32},         {"\x03", 3},
        {"\x1b[A", 224},    {"\x1bOD", 224},      {"\x1b[3~", 224}, {"\x1b[1;5H", 224}, {"\x1b[6~", 224},
        {"\x1bOP", 0},      {"\x1b[[A", 0},       {"\x1b[24~", 224}, {"\x1b[1;3A", 0},  {"\x1bx", 0},
        {"\xc3\xa9", 0xe9},
    };
    for (const key_row& row : rows) {
        terminal_run run = run_with_terminal({typical_answers, folder, false, {}}, false,
                                             [&](terminal_session& session) { type_on_terminal(session, row.typed); });
        // Asserted first, so that a run which ended before the wait is not mistaken for a key's
        // exit code.
        ASSERT_TRUE(run.reached_key_wait);
        EXPECT_EQ(run.run.exit_status, row.code) << row.code;
        EXPECT_EQ(run.run.end_signal, 0);
        // Whatever the key, the terminal's mode after the program ends must equal its mode before.
        EXPECT_TRUE(same_mode(run.mode_before, run.mode_after)) << row.code;
    }
}

TEST_F(in_folder, an_unknown_sequence_does_not_end_the_wait)
{
    bool waited_on = false;
    terminal_run run = run_with_terminal({typical_answers, folder, false, {}}, false, [&](terminal_session& session) {
        type_on_terminal(session, "\x1b[99~");
        // After 0.4 s the program must still be waiting; the q that follows then gives exit status
        // 'q', so the unknown sequence was dropped, not taken as a key.
        usleep(400000);
        waited_on = still_running(session);
        type_on_terminal(session, "q");
    });
    EXPECT_TRUE(waited_on);
    EXPECT_EQ(run.run.exit_status, 'q');
    EXPECT_TRUE(same_mode(run.mode_before, run.mode_after));
}

TEST_F(in_folder, a_terminal_sees_each_print_before_the_key_read)
{
    std::string shown_before_key;
    terminal_run run = run_with_terminal({typical_answers, folder, false, {}}, true, [&](terminal_session& session) {
        // session.shown is read when the key wait is reached, so the prompt must already be on the
        // terminal without any later flush.
        shown_before_key = session.shown;
        type_on_terminal(session, "z");
    });
    EXPECT_TRUE(shown_before_key.ends_with(" Press any key to exit")) << shown_before_key;
    EXPECT_EQ(run.run.exit_status, 'z');
}

TEST_F(in_folder, a_signal_during_the_key_wait_leaves_the_terminal_as_it_was_and_the_results_whole)
{
    for (int signal_number : {SIGTERM, SIGHUP}) {
        terminal_run run = run_with_terminal({typical_answers, folder, false, {}}, false,
                                             [&](terminal_session& session) { kill(session.child, signal_number); });
        ASSERT_TRUE(run.reached_key_wait);
        // The program ends by the signal itself, yet restores the terminal's mode, leaves all
        // fourteen result files at 42 lines each and writes the closing prompt whole in CR LF.
        EXPECT_EQ(run.run.end_signal, signal_number);
        EXPECT_TRUE(same_mode(run.mode_before, run.mode_after));
        for (int slot = 1; slot <= 14; ++slot) EXPECT_EQ(lines_of(result(slot)).size(), 42u) << result_file_name(slot);
        EXPECT_TRUE(run.run.standard_output.ends_with(crlf(closing_prompt)));
    }
}

struct stop_row {
    int stop_signal;
    bool gives_the_terminal_back;  // SIGSTOP cannot be caught: the shell resets the terminal itself
};

TEST_F(in_folder, stopped_and_continued_during_the_key_wait_it_takes_the_key_without_enter)
{
    // One row per stop signal: the catchable SIGTSTP and the uncatchable SIGSTOP.
    for (const stop_row& row : {stop_row{SIGTSTP, true}, stop_row{SIGSTOP, false}}) {
        bool stopped = false, given_back = false, raw_again = false;
        auto stop_and_continue = [&](terminal_session& session) {
            kill(session.program, row.stop_signal);
            stopped = eventually([&] { return is_stopped(session.program); });
            termios mode{};
            tcgetattr(session.slave, &mode);
            given_back = same_mode(mode, session.mode_before);
            // As a shell does before its next prompt: its own mode, canonical and echoing.
            tcsetattr(session.slave, TCSANOW, &session.mode_before);
            kill(session.program, SIGCONT);
            // After SIGCONT the program must set raw mode again by itself, because the shell left
            // the terminal canonical and echoing; the x is then read without Enter.
            raw_again = eventually([&] { return in_raw_mode(session); });
            type_on_terminal(session, "x");
        };
        terminal_run run = run_with_terminal({typical_answers, folder, false, {}}, false, stop_and_continue, true);
        ASSERT_TRUE(run.reached_key_wait) << row.stop_signal;
        EXPECT_TRUE(stopped) << row.stop_signal;
        if (row.gives_the_terminal_back) {
            EXPECT_TRUE(given_back) << row.stop_signal;
        }
        EXPECT_TRUE(raw_again) << row.stop_signal;
        EXPECT_EQ(run.run.exit_status, 'x') << row.stop_signal;
        EXPECT_TRUE(same_mode(run.mode_before, run.mode_after)) << row.stop_signal;
        // Stopping does not cut the results.
        EXPECT_EQ(lines_of(result(1)).size(), 42u);
    }
}

TEST_F(in_folder, a_signal_ignored_at_start_stays_ignored_during_the_key_wait)
{
    for (int signal_number : {SIGHUP, SIGINT, SIGQUIT}) {
        // The setup's last field sets the signal to SIG_IGN, so the program starts with it
        // ignored.
        run_setup setup{typical_answers, folder, false, [signal_number] { signal(signal_number, SIG_IGN); }};
        bool waited_on = false;
        terminal_run run = run_with_terminal(setup, false, [&](terminal_session& session) {
            kill(session.program, signal_number);
            usleep(300000);
            // 0.3 s after the signal the program is still waiting: its handling for the key wait
            // did not replace the inherited SIG_IGN.
            waited_on = still_running(session);
            type_on_terminal(session, "q");
        });
        ASSERT_TRUE(run.reached_key_wait) << signal_number;
        EXPECT_TRUE(waited_on) << signal_number;
        EXPECT_EQ(run.run.end_signal, 0) << signal_number;
        // The wait ends only through the key, with no signal.
        EXPECT_EQ(run.run.exit_status, 'q') << signal_number;
        EXPECT_TRUE(same_mode(run.mode_before, run.mode_after)) << signal_number;
    }
}

}  // namespace
