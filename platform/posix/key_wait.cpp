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

// Signals that end the process by default; while the terminal is raw each of them first
// puts the saved mode back.
constexpr int ending_signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2};
constexpr int ending_signal_count = sizeof ending_signals / sizeof ending_signals[0];

// What the signal handlers must reach, and nothing else: set on entering the key wait,
// cleared on leaving it.
struct key_wait_signal_context {
    int terminal = -1;
    termios saved_mode{};
    struct sigaction previous_actions[ending_signal_count]{};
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

// Raw mode: no echo, no line editing, no waiting for Enter, Ctrl+C as byte 3, Enter as 13.
bool enter_raw_mode(int terminal, ending_action on_ending)
{
    key_wait_signal_context& context = signal_context;
    if (tcgetattr(terminal, &context.saved_mode) != 0) return false;
    context.terminal = terminal;
    context.on_ending = on_ending;
    struct sigaction action {};
    action.sa_handler = restore_mode_and_end;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < ending_signal_count; ++i) sigaction(ending_signals[i], &action, &context.previous_actions[i]);
    termios raw = context.saved_mode;
    raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(terminal, TCSANOW, &raw) != 0) {
        for (int i = 0; i < ending_signal_count; ++i) sigaction(ending_signals[i], &context.previous_actions[i], nullptr);
        return false;
    }
    return true;
}

void leave_raw_mode()
{
    key_wait_signal_context& context = signal_context;
    tcsetattr(context.terminal, TCSANOW, &context.saved_mode);
    for (int i = 0; i < ending_signal_count; ++i) sigaction(ending_signals[i], &context.previous_actions[i], nullptr);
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
