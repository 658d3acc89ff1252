#pragma once

#include <cstdint>
#include <optional>

namespace sdof_frf {

// What a signal (or console event) that ends the process during the key wait does first,
// after the console's mode is back: async-signal-safe calls only. The results are complete by
// then and must not be lost.
struct ending_action {
    void (*run)(void* context);
    void* context;
};

// Waits for one key press on the console or controlling terminal, whatever standard input is,
// without echo and without waiting for Enter, and returns its code: the character's byte; 224
// for the editing keys and F11/F12; 0 for F1-F10, Alt combinations and other keys without a
// character. Nothing (at once) when there is no console to read from. The console is left in
// the mode it was found in, on every way out.
std::optional<std::int32_t> wait_for_key(ending_action on_ending_signal);

}  // namespace sdof_frf
