#include "platform/console_key_codes.h"

namespace sdof_frf {

namespace {

// The console's virtual-key codes and control-state flags that the table needs.
namespace virtual_key {
constexpr std::uint16_t enter = 0x0d, shift = 0x10, control = 0x11, alt = 0x12, pause = 0x13, caps_lock = 0x14;
// The editing block runs from Page Up through Page Down, End, Home and the arrows to Down.
constexpr std::uint16_t escape = 0x1b, page_up = 0x21, down = 0x28, insert = 0x2d, delete_key = 0x2e;
constexpr std::uint16_t left_windows = 0x5b, applications = 0x5d;
constexpr std::uint16_t divide = 0x6f, f1 = 0x70, f10 = 0x79, f11 = 0x7a, f12 = 0x7b;
constexpr std::uint16_t num_lock = 0x90, scroll_lock = 0x91, left_shift = 0xa0, right_alt = 0xa5;
}  // namespace virtual_key

namespace control_flag {
constexpr std::uint32_t right_alt = 0x1, left_alt = 0x2, right_ctrl = 0x4, left_ctrl = 0x8, shift = 0x10;
constexpr std::uint32_t enhanced_key = 0x100;
}  // namespace control_flag

bool without_code(std::uint16_t key)
{
    using namespace virtual_key;
    return key == 0 || key == shift || key == control || key == alt || key == pause || key == caps_lock ||
           (key >= left_windows && key <= applications) || key == num_lock || key == scroll_lock ||
           (key >= left_shift && key <= right_alt);
}

bool is_editing_key(std::uint16_t key)
{
    using namespace virtual_key;
    return (key >= page_up && key <= down) || key == insert || key == delete_key;
}

}  // namespace

std::optional<std::int32_t> console_key_code(const console_key_press& key)
{
    const bool alt = (key.control_state & (control_flag::left_alt | control_flag::right_alt)) != 0;
    const bool ctrl = (key.control_state & (control_flag::left_ctrl | control_flag::right_ctrl)) != 0;
    const bool shift = (key.control_state & control_flag::shift) != 0;
    if (key.virtual_key == virtual_key::escape) return 27;  // some consoles report it without its character
    if (key.character != 0) {
        // AltGr is Ctrl with the right Alt: its characters are characters, not Alt combinations.
        if (alt && !ctrl) return 0;
        return key.character <= 0xff ? static_cast<std::int32_t>(key.character) : '?';
    }
    // Ctrl with a letter is its control character (Ctrl+C is 3), also where the console
    // leaves the character out.
    if (ctrl && !alt && key.virtual_key >= 'A' && key.virtual_key <= 'Z') return key.virtual_key - 'A' + 1;
    if (without_code(key.virtual_key)) return std::nullopt;
    if (is_editing_key(key.virtual_key)) {
        // The separate editing block; the same keys on the keypad (Num Lock off) are 0.
        if ((key.control_state & control_flag::enhanced_key) == 0) return 0;
        return alt ? 0 : 224;
    }
    if (key.virtual_key >= virtual_key::f1 && key.virtual_key <= virtual_key::f10) return 0;
    if (key.virtual_key == virtual_key::f11 || key.virtual_key == virtual_key::f12) return 224;
    if (key.virtual_key == virtual_key::enter) return alt ? 0 : ctrl ? 10 : 13;
    if (key.virtual_key == virtual_key::divide) return alt || ctrl ? 0 : shift ? 63 : 47;
    return 0;
}

}  // namespace sdof_frf
