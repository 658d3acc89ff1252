#include "platform/key_wait.h"

#include "platform/console_key_codes.h"
#include "platform/windows/windows_handles.h"

namespace sdof_frf {

namespace {

// What the console-control handler must reach, and nothing else. The handler runs on a thread
// of its own, so all of it is read and written under `guard`.
struct key_wait_control_context {
    SRWLOCK guard = SRWLOCK_INIT;
    bool waiting = false;  // the key has not come yet: the ending action is the handler's to run
    HANDLE console = INVALID_HANDLE_VALUE;
    DWORD saved_mode = 0;
    ending_action on_ending{nullptr, nullptr};
};
key_wait_control_context control_context;

// Ctrl+Break, the console window closed, logoff, shutdown (and Ctrl+C sent by another
// program; typed, it is a key): the console's mode back and the ending action run, then the
// system's own handler ends the process.
//
// Why the handler and the main thread never write the same stream at once: the handler runs
// the ending action only while `waiting`, and keeps the guard until the process has ended;
// the main thread takes the guard to end the wait before it writes anything itself. Once the
// wait is over, the handler leaves the ending to the main thread, which writes out and exits
// with the key's code; ending the process here could cut that write short.
BOOL WINAPI restore_mode_and_end(DWORD)
{
    key_wait_control_context& context = control_context;
    AcquireSRWLockExclusive(&context.guard);
    if (!context.waiting) {
        ReleaseSRWLockExclusive(&context.guard);
        Sleep(INFINITE);  // the main thread's exit ends this thread too
    }
    if (context.console != INVALID_HANDLE_VALUE) SetConsoleMode(context.console, context.saved_mode);
    if (context.on_ending.run) context.on_ending.run(context.on_ending.context);
    return FALSE;  // the guard stays taken: the process ends now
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

void set_waiting(HANDLE console, DWORD saved_mode, ending_action on_ending, bool waiting)
{
    key_wait_control_context& context = control_context;
    AcquireSRWLockExclusive(&context.guard);
    context.waiting = waiting;
    context.console = console;
    context.saved_mode = saved_mode;
    context.on_ending = on_ending;
    ReleaseSRWLockExclusive(&context.guard);
}

}  // namespace

std::optional<std::int32_t> wait_for_key(ending_action on_ending_signal)
{
    // The handler comes first: an event from the moment the console is touched finds it.
    set_waiting(INVALID_HANDLE_VALUE, 0, on_ending_signal, true);
    SetConsoleCtrlHandler(restore_mode_and_end, TRUE);
    HANDLE console = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    std::optional<std::int32_t> code;
    DWORD saved_mode = 0;
    if (console != INVALID_HANDLE_VALUE && GetConsoleMode(console, &saved_mode)) {
        set_waiting(console, saved_mode, on_ending_signal, true);
        // Mode 0: no line input, no echo, Ctrl+C as a key.
        if (SetConsoleMode(console, 0)) code = read_key_press(console);
        SetConsoleMode(console, saved_mode);
    }
    // From here on the caller writes out and ends the process itself.
    set_waiting(INVALID_HANDLE_VALUE, 0, {nullptr, nullptr}, false);
    SetConsoleCtrlHandler(restore_mode_and_end, FALSE);
    if (console != INVALID_HANDLE_VALUE) CloseHandle(console);
    return code;
}

}  // namespace sdof_frf
