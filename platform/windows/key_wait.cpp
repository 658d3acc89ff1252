#include "platform/key_wait.h"

#include "platform/console_key_codes.h"
#include "platform/windows/windows_handles.h"

namespace sdof_frf {

namespace {

// What the console-control handler must reach, and nothing else: set on entering the key
// wait, cleared on leaving it. The handler runs on a thread of its own.
struct key_wait_control_context {
    HANDLE console = INVALID_HANDLE_VALUE;
    DWORD saved_mode = 0;
    ending_action on_ending{nullptr, nullptr};
};
key_wait_control_context control_context;

// Ctrl+Break, the console window closed, logoff, shutdown (and Ctrl+C sent by another
// program; typed, it is a key): the console's mode back and the results written out, then
// the system's own handler ends the process.
BOOL WINAPI restore_mode_and_end(DWORD)
{
    if (control_context.console != INVALID_HANDLE_VALUE)
        SetConsoleMode(control_context.console, control_context.saved_mode);
    if (control_context.on_ending.run) control_context.on_ending.run(control_context.on_ending.context);
    return FALSE;
}

std::optional<std::int32_t> read_key_press(HANDLE console)
{
    for (;;) {
        INPUT_RECORD record;
        DWORD count = 0;
        if (!ReadConsoleInputW(console, &record, 1, &count) || count == 0) return std::nullopt;
        // Releases (that of the Enter key that ended the last answer among them), mouse, focus,
        // menu and window events are passed over.
        if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
        const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
        std::optional<std::int32_t> code =
            console_key_code({key.wVirtualKeyCode, key.uChar.UnicodeChar, key.dwControlKeyState});
        if (code) return code;
    }
}

}  // namespace

std::optional<std::int32_t> wait_for_key(ending_action on_ending_signal)
{
    // The handler comes first: an event from the moment the console is touched finds it.
    control_context = {INVALID_HANDLE_VALUE, 0, on_ending_signal};
    SetConsoleCtrlHandler(restore_mode_and_end, TRUE);
    HANDLE console = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    std::optional<std::int32_t> code;
    DWORD saved_mode = 0;
    if (console != INVALID_HANDLE_VALUE && GetConsoleMode(console, &saved_mode)) {
        control_context.saved_mode = saved_mode;
        control_context.console = console;
        // Mode 0: no line input, no echo, Ctrl+C as a key.
        if (SetConsoleMode(console, 0)) code = read_key_press(console);
        SetConsoleMode(console, saved_mode);
    }
    SetConsoleCtrlHandler(restore_mode_and_end, FALSE);
    control_context = {INVALID_HANDLE_VALUE, 0, {nullptr, nullptr}};
    if (console != INVALID_HANDLE_VALUE) CloseHandle(console);
    return code;
}

}  // namespace sdof_frf
