#pragma once

#include <functional>
#include <optional>
#include <string>
#include <termios.h>
#include <vector>

// The built commands.
inline const std::string sdof_frf_program = SDOF_FRF_BINARY;
inline const std::string sdof_frf_plot_program = SDOF_FRF_PLOT_BINARY;
inline const std::string sdof_frf_run_program = SDOF_FRF_RUN_BINARY;
inline const std::string sdof_frf_fit_program = SDOF_FRF_FIT_BINARY;

// Runs a built command (sdof_frf unless told otherwise) in `directory`, in a new session, with
// `answers` on standard input.
struct program_run {
    std::string standard_output;
    std::string standard_error;
    int exit_status = -1;  // -1 when ended by a signal
    int end_signal = 0;
    bool timed_out = false;
    long peak_memory_kib = 0;  // maximum resident set
};

struct run_setup {
    std::string answers;
    std::string directory;
    bool output_to_closed_pipe = false;          // standard output's reader is gone
    std::function<void()> in_child = {};         // e.g. a resource limit, just before exec
    std::vector<int> closed_descriptors = {};    // standard descriptors the program starts without
    std::string program = sdof_frf_program;
    std::vector<std::string> arguments = {};
    std::optional<std::vector<std::string>> environment = {};  // exactly these settings; the test's own without
};

// Without a controlling terminal: the closing key read finds none.
program_run run_without_terminal(const run_setup& setup);

// Several runs without a controlling terminal, started at one moment: each waits until all are
// started. Their outcomes in the order given.
std::vector<program_run> run_together(const std::vector<run_setup>& setups);

// With a pseudo-terminal as the controlling terminal; once the program has put it in raw mode
// for the closing key, `at_key_wait` runs (it may type, signal or look at files).
// As a job, the program runs in a process group of its own in the foreground of the terminal,
// under a session leader that stands for the shell, so that job control can stop it.
struct terminal_session {
    int master;
    int slave;
    int child;    // what the test waits for: the program, or the session leader of a job
    int program;  // the program's process
    termios mode_before;  // the terminal's mode before the program started
    std::string shown;  // what the program wrote to the terminal before its key wait
};
struct terminal_run {
    program_run run;
    termios mode_before;
    termios mode_after;
    bool reached_key_wait = false;
};
terminal_run run_with_terminal(const run_setup& setup, bool output_to_terminal,
                               const std::function<void(terminal_session&)>& at_key_wait, bool as_job = false);

void type_on_terminal(const terminal_session& session, const std::string& bytes);
bool still_running(const terminal_session& session);

bool same_mode(const termios& a, const termios& b);

// Waits up to five seconds for the condition; its last value.
bool eventually(const std::function<bool()>& condition);

// The process is stopped by job control (state T).
bool is_stopped(int process);

// The terminal is in the key wait's raw mode (not canonical).
bool in_raw_mode(const terminal_session& session);

// A run of a built command held in the middle of its sweep: a FIFO stands in the place of one
// of its result files, and nothing reads it until `release`, so the run blocks once the pipe is
// full, with every other file open (and locked) and partly written.
class held_run {
public:
    // Starts `setup` with a FIFO at `fifo_path`. The run is surely past opening its files once
    // another of them has grown.
    held_run(const run_setup& setup, const std::string& fifo_path);
    held_run(const held_run&) = delete;
    held_run& operator=(const held_run&) = delete;
    ~held_run();
    // Reads the FIFO to its end and waits for the run; what the FIFO received and how it ended.
    program_run release(std::string& fifo_bytes);

private:
    int reader_ = -1;
    int child_ = -1;
    int output_ = -1, error_ = -1, input_ = -1;
};
