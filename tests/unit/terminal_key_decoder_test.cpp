/*
 * Drives decode_key over a table of byte strings, each paired with whether input has ended, and
 * checks the status, key code and bytes consumed it returns. The rows show characters giving their
 * own code, while keys without a character give 0 or 224, depending on the key and its modifiers.
 * A result's length tells how many bytes it took, so the caller passes what remains to the next
 * call, as "ab" shows by taking only the "a".
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/terminal_key_decoder.h"

namespace {

using namespace sdof_frf;

// One case: the bytes to decode, whether input has ended (passed as decode_key's third argument),
// and the expected result. code is compared only for complete results, and length only for results
// that are not incomplete.
struct key_row {
    std::string bytes;
    bool input_ended;
    key_status status;
    int code;
    std::size_t length;
};

// complete gives a code and a length, skipped gives only a length to drop, and incomplete asks for
// more bytes before deciding.
constexpr key_status complete = key_status::complete;
constexpr key_status skipped = key_status::skipped;
constexpr key_status incomplete = key_status::incomplete;

TEST(key_decoder, bytes_to_codes)
{
    // The same bytes decode differently by input_ended: a lone Esc, or Esc followed by [ or O,
    // waits while more may come and is taken as a key once input has ended. Two UTF-8 bytes for
    // U+00E9 give 0xe9, whereas a three-byte character beyond it gives '?'.
    const key_row rows[] = {
        // characters and control keys
        {"a", false, complete, 97, 1},
        {"\r", false, complete, 13, 1},
        {" ", false, complete, 32, 1},
        {"\x03", false, complete, 3, 1},
        {"\x7f", false, complete, 127, 1},
        {std::string(1, '\0'), false, complete, 0, 1},
        {"ab", false, complete, 97, 1},
        // Esc alone only once no byte follows
        {"\x1b", false, incomplete, 0, 0},
        {"\x1b", true, complete, 27, 1},
        // cursor and editing keys: xterm, application mode, Linux console and rxvt forms
        {"\x1b[A", false, complete, 224, 3},
        {"\x1b[D", false, complete, 224, 3},
        {"\x1bOB", false, complete, 224, 3},
        {"\x1b[H", false, complete, 224, 3},
        {"\x1b[F", false, complete, 224, 3},
        {"\x1bOH", false, complete, 224, 3},
        {"\x1b[1~", false, complete, 224, 4},
        {"\x1b[2~", false, complete, 224, 4},
        {"\x1b[3~", false, complete, 224, 4},
        {"\x1b[4~", false, complete, 224, 4},
        {"\x1b[5~", false, complete, 224, 4},
        {"\x1b[6~", false, complete, 224, 4},
        {"\x1b[7~", false, complete, 224, 4},
        {"\x1b[8~", false, complete, 224, 4},
        // with Shift or Ctrl still 224, with Alt 0
        {"\x1b[1;2A", false, complete, 224, 6},
        {"\x1b[1;5D", false, complete, 224, 6},
        {"\x1b[3;2~", false, complete, 224, 6},
        {"\x1b[3;5~", false, complete, 224, 6},
        {"\x1b[2^", false, complete, 224, 4},
        {"\x1b[a", false, complete, 224, 3},
        {"\x1bOd", false, complete, 224, 3},
        {"\x1b[1;3A", false, complete, 0, 6},
        {"\x1b[5;3~", false, complete, 0, 6},
        {"\x1b[1;7C", false, complete, 0, 6},
        {"\x1b\x1b[A", false, complete, 0, 4},
        // F1-F10 are 0, F11 and F12 224, with or without modifiers
        {"\x1bOP", false, complete, 0, 3},
        {"\x1bOS", false, complete, 0, 3},
        {"\x1b[11~", false, complete, 0, 5},
        {"\x1b[[A", false, complete, 0, 4},
        {"\x1b[[E", false, complete, 0, 4},
        {"\x1b[15~", false, complete, 0, 5},
        {"\x1b[21~", false, complete, 0, 5},
        {"\x1b[15;2~", false, complete, 0, 7},
        {"\x1b[1;5P", false, complete, 0, 6},
        {"\x1b[23~", false, complete, 224, 5},
        {"\x1b[24~", false, complete, 224, 5},
        {"\x1b[24;3~", false, complete, 224, 7},
        {"\x1b[24;5~", false, complete, 224, 7},
        // keypad in application mode
        {"\x1bOM", false, complete, 13, 3},
        {"\x1bO5M", false, complete, 10, 4},
        {"\x1bO3M", false, complete, 0, 4},
        {"\x1bOo", false, complete, 47, 3},
        {"\x1bO2o", false, complete, 63, 4},
        {"\x1bO5o", false, complete, 0, 4},
        {"\x1bOk", false, complete, '+', 3},
        {"\x1bOp", false, complete, '0', 3},
        // Alt with a key, other keys without a character
        {"\x1b" "x", false, complete, 0, 2},
        {"\x1b\r", false, complete, 0, 2},
        {"\x1b\x1b", true, complete, 0, 2},
        {"\x1b[", true, complete, 0, 2},
        {"\x1bO", true, complete, 0, 2},
        {"\x1b[Z", false, complete, 0, 3},
        {"\x1b[E", false, complete, 0, 3},
        // UTF-8 characters are read whole; 8-bit bytes without continuation stand alone
        {"\xc3\xa9", false, complete, 0xe9, 2},
        {"\xe2\x82\xac", false, complete, '?', 3},
        {"\xc3", false, incomplete, 0, 0},
        {"\xc3", true, complete, 0xc3, 1},
        {"\xe9" "a", false, complete, 0xe9, 1},
        // sequences still arriving
        {"\x1b[", false, incomplete, 0, 0},
        {"\x1b[1;", false, incomplete, 0, 0},
        {"\x1bO", false, incomplete, 0, 0},
        {"\x1b\x1b", false, incomplete, 0, 0},
        // unknown or cut-off sequences are skipped whole, never taken for Esc
        {"\x1b[99~", false, skipped, 0, 5},
        {"\x1b[?1;2c", false, skipped, 0, 7},
        {"\x1b[<0;10;5M", false, skipped, 0, 10},
        {"\x1b[M !!", false, skipped, 0, 6},
        {"\x1b[200~", false, skipped, 0, 6},
        {"\x1b[I", false, skipped, 0, 3},
        {"\x1b[2A", false, skipped, 0, 4},
        {"\x1bOz", false, skipped, 0, 3},
        {"\x1b[1;5", true, skipped, 0, 5},
        {"\x1b[[", true, skipped, 0, 3},
        {"\x1b[1\x03", false, skipped, 0, 3},
    };
    for (const key_row& row : rows) {
        // Hands the string's chars over as unsigned bytes, so bytes from 0x80 up reach decode_key
        // as 128 to 255 rather than as negative values.
        key_decoding key = decode_key(reinterpret_cast<const unsigned char*>(row.bytes.data()), row.bytes.size(),
                                      row.input_ended);
        std::string shown;
        // Shows each control or 8-bit byte as \x followed by its decimal value, so Esc prints as
        // "\x27 " even though its hex value is 1b.
        for (unsigned char c : row.bytes) shown += c < 0x20 || c >= 0x7f ? "\\x" + std::to_string(c) + " " : std::string(1, c);
        EXPECT_EQ(key.status, row.status) << shown;
        if (row.status == complete) {
            EXPECT_EQ(key.code, row.code) << shown;
        }
        // The 0s that incomplete rows carry are never compared.
        if (row.status != incomplete) {
            EXPECT_EQ(key.length, row.length) << shown;
        }
    }
}

}  // namespace
