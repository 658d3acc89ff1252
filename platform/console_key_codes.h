#pragma once

#include <cstdint>
#include <optional>

namespace sdof_frf {

// One key press as the Windows console reports it (a KEY_EVENT_RECORD that is a press).
struct console_key_press {
    std::uint16_t virtual_key;
    char32_t character;          // 0 when the key gives none
    std::uint32_t control_state;  // the console's flags: Alt, Ctrl, Shift, enhanced key, …
};

// The code of a key press: its character's Latin-1 code, or 63 beyond Latin-1; for a key
// without a character the first byte of its extended code (224 for the editing block and
// F11/F12, 0 for F1-F10, Alt combinations and other keys); nothing for a key that has no
// code of its own (Shift, Ctrl, Alt, the lock keys alone), which the wait passes over.
std::optional<std::int32_t> console_key_code(const console_key_press& key);

}  // namespace sdof_frf
