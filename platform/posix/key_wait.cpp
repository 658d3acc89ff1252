#include "platform/key_wait.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "platform/descriptor_io.h"
#include "platform/terminal_key_decoder.h"

namespace sdof_frf {

namespace {

// How long the bytes of one key's sequence may lag behind each other.
constexpr int key_sequence_gap_milliseconds = 100;

void restore_mode_and_end(int signal_number);
void restore_mode_and_stop(int signal_number);
void reenter_raw_mode(int signal_number);

// The signals the key wait handles while the terminal is raw. Those that end the process by
// default first put the saved mode back. Job control: SIGTSTP gives the terminal back as it
// was found and stops; SIGCONT, after whatever stop, makes it raw again, whatever the shell did
// to it meanwhile. One that was ignored when the wait began (SIGHUP under nohup, SIGINT and
// SIGQUIT in a background job of a script) stays ignored.
struct handled_signal {
    int number;
    void (*handler)(int);
};
constexpr handled_signal handled_signals[] = {
    {SIGHUP, restore_mode_and_end},  {SIGINT, restore_mode_and_end},  {SIGQUIT, restore_mode_and_end},
    {SIGTERM, restore_mode_and_end}, {SIGALRM, restore_mode_and_end}, {SIGUSR1, restore_mode_and_end},
    {SIGUSR2, restore_mode_and_end}, {SIGTSTP, restore_mode_and_stop}, {SIGCONT, reenter_raw_mode},
};
constexpr int handled_signal_count = sizeof handled_signals / sizeof handled_signals[0];

// What the signal handlers must reach, and nothing else: set on entering the key wait,
// cleared on leaving it.
struct key_wait_signal_context {
    int terminal = -1;
    termios saved_mode{};  // as found when the wait began; put back on every way out
    termios raw_mode{};
    struct sigaction previous[handled_signal_count]{};
    bool handled[handled_signal_count]{};
    ending_action on_ending{nullptr, nullptr};
};
key_wait_signal_context signal_context;

void restore_mode_and_end(int signal_number)
{
    tcsetattr(signal_context.terminal, TCSANOW, &signal_context.saved_mode);
    if (signal_context.on_ending.run) signal_context.on_ending.run(signal_context.on_ending.context);
    signal(signal_number, SIG_DFL);
    raise(signal_number);  // delivered with its default action once this handler returns
}

void restore_mode_and_stop(int)
{
    int saved_errno = errno;
    tcsetattr(signal_context.terminal, TCSANOW, &signal_context.saved_mode);
    // Stop as the default action would; in an orphaned process group the system discards
    // the stop, and the wait simply goes on.
    struct sigaction default_action {}, own_action;
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(SIGTSTP, &default_action, &own_action);
    sigset_t stop_only;
    sigemptyset(&stop_only);
    sigaddset(&stop_only, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop_only, nullptr);
    raise(SIGTSTP);
    // Continued (or never stopped).
    sigprocmask(SIG_BLOCK, &stop_only, nullptr);
    sigaction(SIGTSTP, &own_action, nullptr);
    tcsetattr(signal_context.terminal, TCSANOW, &signal_context.raw_mode);
    errno = saved_errno;
}

void reenter_raw_mode(int)
{
    int saved_errno = errno;
    tcsetattr(signal_context.terminal, TCSANOW, &signal_context.raw_mode);
    errno = saved_errno;
}

// Installs each handler unless its signal is ignored.
void install_handlers()
{
    key_wait_signal_context& context = signal_context;
    struct sigaction action {};
    // No handler of the key wait runs inside another: each sees the terminal in a known state.
    sigemptyset(&action.sa_mask);
    for (const handled_signal& signal : handled_signals) sigaddset(&action.sa_mask, signal.number);
    for (int i = 0; i < handled_signal_count; ++i) {
        const handled_signal& signal = handled_signals[i];
        context.handled[i] = false;
        if (sigaction(signal.number, nullptr, &context.previous[i]) != 0 || context.previous[i].sa_handler == SIG_IGN)
            continue;
        action.sa_handler = signal.handler;
        context.handled[i] = sigaction(signal.number, &action, nullptr) == 0;
    }
}

void restore_handlers()
{
    key_wait_signal_context& context = signal_context;
    for (int i = 0; i < handled_signal_count; ++i)
        if (context.handled[i]) sigaction(handled_signals[i].number, &context.previous[i], nullptr);
}

// Raw mode: no echo, no line editing, no waiting for Enter, Ctrl+C as byte 3, Enter as 13.
termios raw_mode_of(const termios& mode)
{
    termios raw = mode;
    raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

bool enter_raw_mode(int terminal, ending_action on_ending)
{
    key_wait_signal_context& context = signal_context;
    if (tcgetattr(terminal, &context.saved_mode) != 0) return false;
    context.raw_mode = raw_mode_of(context.saved_mode);
    context.terminal = terminal;
    context.on_ending = on_ending;
    install_handlers();
    if (tcsetattr(terminal, TCSANOW, &context.raw_mode) != 0) {
        restore_handlers();
        return false;
    }
    return true;
}

void leave_raw_mode()
{
    key_wait_signal_context& context = signal_context;
    tcsetattr(context.terminal, TCSANOW, &context.saved_mode);
    restore_handlers();
    context.on_ending = {nullptr, nullptr};
}

// Reads what is there (at least one byte); false when the terminal cannot be read.
bool read_more(int terminal, unsigned char* into, std::size_t room, std::size_t& count)
{
    long got = read_some(terminal, into, room);
    if (got <= 0) return false;
    count += static_cast<std::size_t>(got);
    return true;
}

bool more_arrives_soon(int terminal)
{
    pollfd ready{terminal, POLLIN, 0};
    int result;
    do result = poll(&ready, 1, key_sequence_gap_milliseconds);
    while (result < 0 && errno == EINTR);
    return result > 0;
}

// Passes over the rest of a sequence too long to hold: up to its final byte or a pause.
void skip_long_sequence(int terminal)
{
    unsigned char byte;
    while (more_arrives_soon(terminal)) {
        std::size_t count = 0;
        if (!read_more(terminal, &byte, 1, count) || (byte >= 0x40 && byte <= 0x7e)) return;
    }
}

std::optional<std::int32_t> read_key_press(int terminal)
{
    unsigned char pending[64];
    std::size_t count = 0;
    for (;;) {
        if (count == 0 && !read_more(terminal, pending, sizeof pending, count)) return std::nullopt;
        key_decoding key = decode_key(pending, count, false);
        if (key.status == key_status::incomplete) {
            if (count == sizeof pending) {
                skip_long_sequence(terminal);
                count = 0;
                continue;
            }
            if (more_arrives_soon(terminal)) {
                if (!read_more(terminal, pending + count, sizeof pending - count, count)) return std::nullopt;
                continue;
            }
            key = decode_key(pending, count, true);
        }
        if (key.status == key_status::complete) return key.code;
        count -= key.length;
        for (std::size_t i = 0; i < count; ++i) pending[i] = pending[key.length + i];
    }
}

}  // namespace

std::optional<std::int32_t> wait_for_key(ending_action on_ending_signal)
{
    int terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0) return std::nullopt;
    std::optional<std::int32_t> code;
    if (enter_raw_mode(terminal, on_ending_signal)) {
        code = read_key_press(terminal);
        leave_raw_mode();
    }
    close(terminal);
    signal_context.terminal = -1;
    return code;
}

}  // namespace sdof_frf
