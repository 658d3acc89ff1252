/*
 * Starts built commands as child processes and collects their standard output and error, exit
 * status or ending signal, peak resident memory and timeout. Each launch forks a child, detaches
 * it with setsid (plus setpgid for a job), then calls exec_program, which redirects descriptors,
 * changes directory and execs. The parent polls in wait_for_child, bounded by a 60-second limit.
 * run_with_terminal adds a pseudo-terminal, treats its leaving canonical mode as the start of the
 * key wait, runs the test's callback then, and keeps draining the master. held_run leaves a FIFO
 * unread so that a run stalls mid-write until release.
 */
#include "tests/support/program_runner.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/support/test_support.h"

namespace {

using clock_type = std::chrono::steady_clock;
constexpr auto run_time_limit = std::chrono::seconds(60);

// The redirection comes before in_child, so a limit set there applies to the program that is
// exec'd. closed_descriptors are closed last, so closing 1 leaves the program with no standard
// output. _exit skips the forked test copy's exit handlers; a failed chdir exits with 121 and a
// failed exec with 127.
[[noreturn]] void exec_program(const run_setup& setup, int input, int output, int error)
{
    dup2(input, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    dup2(error, STDERR_FILENO);
    if (chdir(setup.directory.c_str()) != 0) _exit(121);
    if (setup.in_child) setup.in_child();
    for (int descriptor : setup.closed_descriptors) close(descriptor);
    std::vector<char*> arguments{const_cast<char*>(setup.program.c_str())};
    for (const std::string& argument : setup.arguments) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    if (setup.environment) {
        std::vector<char*> settings;
        for (const std::string& setting : *setup.environment) settings.push_back(const_cast<char*>(setting.c_str()));
        settings.push_back(nullptr);
        execve(setup.program.c_str(), arguments.data(), settings.data());
    } else {
        execv(setup.program.c_str(), arguments.data());
    }
    _exit(127);
}

// Waits for the child, reading the terminal's output meanwhile so that it never blocks.
void wait_for_child(int child, program_run& run, int master = -1, std::string* terminal_output = nullptr)
{
    // wait4 with WNOHANG collects status and resource use without blocking. At the deadline the
    // child is killed with SIGKILL and then reaped. Reading the master between polls matters: a
    // child writing to a full pseudo-terminal would block and never exit.
    auto deadline = clock_type::now() + run_time_limit;
    int status = 0;
    rusage usage{};
    for (;;) {
        pid_t done = wait4(child, &status, WNOHANG, &usage);
        if (done == child) break;
        if (clock_type::now() > deadline) {
            run.timed_out = true;
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        if (master >= 0) {
            char block[4096];
            pollfd ready{master, POLLIN, 0};
            while (poll(&ready, 1, 0) > 0) {
                ssize_t got = read(master, block, sizeof block);
                if (got <= 0) break;
                terminal_output->append(block, static_cast<std::size_t>(got));
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    run.peak_memory_kib = usage.ru_maxrss;
    // exit_status stays −1 when the child ended by a signal.
    if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.end_signal = WTERMSIG(status);
}

}  // namespace

program_run run_without_terminal(const run_setup& setup)
{
    int input = memory_file(setup.answers);
    int output = memory_file("");
    int error = memory_file("");
    int pipe_ends[2] = {-1, -1};
    // The read end is closed before the fork, so the child's standard output has no reader. After
    // the fork the parent closes its write end too, leaving the child as the only holder. A failed
    // pipe returns a default run.
    if (setup.output_to_closed_pipe) {
        if (pipe(pipe_ends) != 0) return {};
        close(pipe_ends[0]);
    }
    pid_t child = fork();
    if (child == 0) {
        // A new session leaves the child without a controlling terminal.
        setsid();
        exec_program(setup, input, setup.output_to_closed_pipe ? pipe_ends[1] : output, error);
    }
    if (setup.output_to_closed_pipe) close(pipe_ends[1]);
    program_run run;
    wait_for_child(child, run);
    run.standard_output = descriptor_contents(output);
    run.standard_error = descriptor_contents(error);
    close(input);
    close(output);
    close(error);
    return run;
}

std::vector<program_run> run_together(const std::vector<run_setup>& setups)
{
    // Every child waits at the gate until the last one is started, then all go at once.
    int gate[2];
    // Each child blocks reading gate[0], which reaches end of file only when every write end is
    // closed. Each child closes its own copy, and the parent closes the last one after every fork,
    // releasing them all at once. The read retries on EINTR.
    if (pipe(gate) != 0) return {};
    struct started {
        pid_t child;
        int input, output, error;
    };
    std::vector<started> children;
    for (const run_setup& setup : setups) {
        started one{-1, memory_file(setup.answers), memory_file(""), memory_file("")};
        one.child = fork();
        if (one.child == 0) {
            close(gate[1]);
            char byte;
            while (read(gate[0], &byte, 1) < 0 && errno == EINTR) {
            }
            setsid();
            exec_program(setup, one.input, one.output, one.error);
        }
        children.push_back(one);
    }
    close(gate[0]);
    close(gate[1]);
    std::vector<program_run> runs;
    // Children are waited for in the order given, so runs[i] belongs to setups[i].
    for (const started& one : children) {
        program_run run;
        wait_for_child(one.child, run);
        run.standard_output = descriptor_contents(one.output);
        run.standard_error = descriptor_contents(one.error);
        close(one.input);
        close(one.output);
        close(one.error);
        runs.push_back(run);
    }
    return runs;
}

// The session leader of a job, in the shell's part: puts the program into a process group of
// its own, hands it the terminal, tells the test its number, and ends as the program ended.
[[noreturn]] void lead_job(const run_setup& setup, int input, int output, int error, int terminal, int report)
{
    // Ignoring SIGTTOU lets this background process call tcsetpgrp without being stopped.
    signal(SIGTTOU, SIG_IGN);  // as a shell does, to hand the terminal over from outside it
    int go[2];
    if (pipe(go) != 0) _exit(122);
    pid_t program = fork();
    if (program == 0) {
        close(go[1]);
        // Both parent and child call setpgid, so the group exists whichever runs first. The
        // program then waits on the go pipe until it is in the foreground and its pid has been
        // reported.
        setpgid(0, 0);
        char byte;
        while (read(go[0], &byte, 1) < 0 && errno == EINTR) {
        }
        // An ignored disposition would survive exec, so the default is restored first.
        signal(SIGTTOU, SIG_DFL);
        exec_program(setup, input, output, error);
    }
    setpgid(program, program);
    tcsetpgrp(terminal, program);
    if (write(report, &program, sizeof program) != sizeof program) _exit(123);
    close(go[1]);
    int status = 0;
    while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
    }
    // A program killed by a signal makes the leader kill itself with the same signal, so the test
    // sees the same ending; otherwise the leader exits with the program's status.
    if (WIFSIGNALED(status)) {
        signal(WTERMSIG(status), SIG_DFL);
        kill(getpid(), WTERMSIG(status));
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 124);
}

terminal_run run_with_terminal(const run_setup& setup, bool output_to_terminal,
                               const std::function<void(terminal_session&)>& at_key_wait, bool as_job)
{
    terminal_run result{};
    terminal_session session{};
    // The mode is read before the fork so it can later be compared with mode_after.
    if (openpty(&session.master, &session.slave, nullptr, nullptr, nullptr) != 0) return result;
    tcgetattr(session.slave, &result.mode_before);
    session.mode_before = result.mode_before;
    int input = memory_file(setup.answers);
    int output = memory_file("");
    int error = memory_file("");
    int report[2];
    if (pipe(report) != 0) return result;
    session.child = fork();
    if (session.child == 0) {
        setsid();
        // After setsid, TIOCSCTTY makes the slave this session's controlling terminal. lead_job
        // never returns, so exec_program runs here only when the program is not a job.
        ioctl(session.slave, TIOCSCTTY, 0);
        close(session.master);
        close(report[0]);
        int program_output = output_to_terminal ? session.slave : output;
        if (as_job) lead_job(setup, input, program_output, error, session.slave, report[1]);
        exec_program(setup, input, program_output, error);
    }
    close(report[1]);
    session.program = session.child;
    // When the program is not a job, the child is the program itself. A failed pid report leaves
    // program at −1.
    if (as_job && read(report[0], &session.program, sizeof session.program) != sizeof session.program)
        session.program = -1;
    close(report[0]);
    // The key wait has begun once the terminal leaves canonical mode.
    std::string terminal_output;
    auto drain = [&] {
        char block[4096];
        pollfd ready{session.master, POLLIN, 0};
        while (poll(&ready, 1, 0) > 0) {
            ssize_t got = read(session.master, block, sizeof block);
            if (got <= 0) break;
            terminal_output.append(block, static_cast<std::size_t>(got));
        }
    };
    auto deadline = clock_type::now() + run_time_limit;
    termios mode{};
    // Polls every 2 ms until ICANON is cleared, the child ends, or the limit passes. In the last
    // two cases the callback never runs.
    while (clock_type::now() < deadline) {
        drain();
        tcgetattr(session.slave, &mode);
        if ((mode.c_lflag & ICANON) == 0) {
            result.reached_key_wait = true;
            break;
        }
        if (!still_running(session)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (result.reached_key_wait) {
        // Draining once more puts everything written before raw mode into shown.
        drain();
        session.shown = terminal_output;
        at_key_wait(session);
    }
    wait_for_child(session.child, result.run, session.master, &terminal_output);
    // mode_after is read once the child has ended, for comparison with mode_before through
    // same_mode.
    tcgetattr(session.slave, &result.mode_after);
    result.run.standard_output = output_to_terminal ? terminal_output : descriptor_contents(output);
    result.run.standard_error = descriptor_contents(error);
    close(session.master);
    close(session.slave);
    close(input);
    close(output);
    close(error);
    return result;
}

void type_on_terminal(const terminal_session& session, const std::string& bytes)
{
    // Bytes written to the master reach the program as typed input; a short write is dropped
    // silently.
    if (write(session.master, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return;
}

bool still_running(const terminal_session& session)
{
    siginfo_t info{};
    // WNOWAIT leaves the child waitable, so wait_for_child can still reap it. si_pid stays 0 while
    // no exit has happened; a waitid error also yields false.
    return waitid(P_PID, session.child, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

bool eventually(const std::function<bool()>& condition)
{
    // Checks every 5 ms; once the five seconds pass, one failed check returns false.
    auto deadline = clock_type::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (clock_type::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool is_stopped(int process)
{
    // The stat line is "pid (name) state …". The last ')' is searched for because the name may
    // itself contain ')', and the state letter is two characters after it.
    std::string status = file_contents("/proc/" + std::to_string(process) + "/stat");
    std::size_t name_end = status.rfind(')');
    return name_end != std::string::npos && name_end + 2 < status.size() && status[name_end + 2] == 'T';
}

bool in_raw_mode(const terminal_session& session)
{
    termios mode{};
    return tcgetattr(session.slave, &mode) == 0 && (mode.c_lflag & ICANON) == 0;
}

bool same_mode(const termios& a, const termios& b)
{
    // Compares the four flag words and the control characters; line speeds are not compared.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

held_run::held_run(const run_setup& setup, const std::string& fifo_path)
{
    // If mkfifo fails, no child starts and every descriptor stays −1.
    if (mkfifo(fifo_path.c_str(), 0600) != 0) return;
    // A reader from the start, so that the run can open the FIFO, and that reads nothing yet.
    reader_ = open(fifo_path.c_str(), O_RDONLY | O_NONBLOCK);
    input_ = memory_file(setup.answers);
    output_ = memory_file("");
    error_ = memory_file("");
    child_ = fork();
    if (child_ == 0) {
        setsid();
        exec_program(setup, input_, output_, error_);
    }
}

program_run held_run::release(std::string& fifo_bytes)
{
    program_run run;
    if (reader_ >= 0) {
        // Switching to blocking makes read wait for data, returning 0 only after every writer has
        // closed the FIFO.
        fcntl(reader_, F_SETFL, fcntl(reader_, F_GETFL) & ~O_NONBLOCK);
        char block[65536];
        for (ssize_t got; (got = read(reader_, block, sizeof block)) > 0;) fifo_bytes.append(block, got);
        close(reader_);
        reader_ = -1;
    }
    if (child_ > 0) {
        wait_for_child(child_, run);
        child_ = -1;
    }
    run.standard_output = descriptor_contents(output_);
    run.standard_error = descriptor_contents(error_);
    return run;
}

held_run::~held_run()
{
    // An unreleased child is killed and reaped. The standard descriptors, which release leaves
    // open, are closed here.
    if (child_ > 0) {
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
    for (int descriptor : {reader_, output_, error_, input_})
        if (descriptor >= 0) close(descriptor);
}
