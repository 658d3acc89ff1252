/*
 * Checks console_key_code against a table of key presses in the form the Windows console reports
 * them. Each row pairs a virtual key, its character and the control-key flags with the code
 * expected, or with no code where the press alone should not end the wait. The rows cover plain
 * characters, presses reported without their character, a character beyond Latin-1, AltGr, keypad
 * and editing keys, function keys and lone modifier or lock keys.
 */
#include <cstdint>
#include <optional>

#include <gtest/gtest.h>

#include "platform/console_key_codes.h"

namespace {

using namespace sdof_frf;

// Virtual keys and control flags as the Windows console reports them.
constexpr std::uint32_t right_alt = 0x1, left_alt = 0x2, left_ctrl = 0x8, shift = 0x10, enhanced = 0x100;

// One table entry: key is only the label streamed with a failed expectation, and an empty code
// means the press yields nothing.
struct console_key_row {
    const char* key;
    console_key_press press;
    std::optional<std::int32_t> code;
};

TEST(console_key_codes, key_presses_to_codes)
{
    // Among the expected codes, Up, Home, Delete, Page Down, F11 and F12 give 224, while F1, F10
    // and any press with left Alt give 0. AltGr (right_alt with left_ctrl) gives its character
    // '@', but Ctrl+Alt+C with no character gives 0.
    const console_key_row rows[] = {
        // characters, as the Windows console gives them
        {"a", {0x41, U'a', 0}, 97},
        {"Enter", {0x0d, U'\r', 0}, 13},
        {"space", {0x20, U' ', 0}, 32},
        {"Ctrl+C", {0x43, U'\x03', left_ctrl}, 3},
        {"Ctrl+C without its character (Wine)", {0x43, 0, left_ctrl}, 3},
        {"Ctrl+Alt+C", {0x43, 0, left_ctrl | left_alt}, 0},
        {"Esc", {0x1b, U'\x1b', 0}, 27},
        {"Esc without its character (Wine)", {0x1b, 0, 0}, 27},
        {"e acute", {0xde, U'\u00e9', 0}, 0xe9},
        {"a character beyond Latin-1", {0x00, U'\u20ac', 0}, 63},
        {"AltGr+q on a German keyboard: @", {0x51, U'@', right_alt | left_ctrl}, '@'},
        {"keypad Enter", {0x0d, U'\r', enhanced}, 13},
        {"keypad Enter with Ctrl", {0x0d, U'\n', left_ctrl | enhanced}, 10},
        {"keypad slash", {0x6f, U'/', enhanced}, 47},
        // Alt with a key
        {"Alt+x", {0x58, U'x', left_alt}, 0},
        {"Alt+keypad Enter", {0x0d, U'\r', left_alt | enhanced}, 0},
        // the editing block and the function keys
        {"Up", {0x26, 0, enhanced}, 224},
        {"Home", {0x24, 0, enhanced}, 224},
        {"Delete with Shift", {0x2e, 0, shift | enhanced}, 224},
        {"Page Down with Ctrl", {0x22, 0, left_ctrl | enhanced}, 224},
        {"Left with Alt", {0x25, 0, left_alt | enhanced}, 0},
        {"keypad 4 without Num Lock", {0x25, 0, 0}, 0},
        {"F1", {0x70, 0, 0}, 0},
        {"F10 with Shift", {0x79, 0, shift}, 0},
        {"F11", {0x7a, 0, 0}, 224},
        {"F12 with Ctrl", {0x7b, 0, left_ctrl}, 224},
        {"keypad slash without its character, Shift", {0x6f, 0, shift | enhanced}, 63},
        {"keypad Enter without its character, Ctrl", {0x0d, 0, left_ctrl | enhanced}, 10},
        {"Ctrl+2, the NUL character", {0x32, 0, left_ctrl}, 0},
        // keys without a code of their own: the wait goes on
        {"Shift alone", {0x10, 0, shift}, std::nullopt},
        {"Ctrl alone", {0x11, 0, left_ctrl}, std::nullopt},
        {"Alt alone", {0x12, 0, left_alt}, std::nullopt},
        {"Caps Lock", {0x14, 0, 0}, std::nullopt},
        {"Num Lock", {0x90, 0, enhanced}, std::nullopt},
        {"Scroll Lock", {0x91, 0, 0}, std::nullopt},
        {"left Windows key", {0x5b, 0, enhanced}, std::nullopt},
        {"right Shift by its own code", {0xa1, 0, shift}, std::nullopt},
    };
    // Comparing optionals means an empty expectation passes only when the function also returns no
    // code. Every row is checked even after a failure, and the label names the row that failed.
    for (const console_key_row& row : rows) EXPECT_EQ(console_key_code(row.press), row.code) << row.key;
}

}  // namespace
