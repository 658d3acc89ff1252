// Any byte sequence through the terminal key decoder: every key has a code of one byte, no
// byte is read past the end, more input never changes a verdict once given (a sequence is
// never a key at one length and skipped at another), and the end of input settles everything.
#include <cstdint>
#include <memory>

#include "fuzz/fuzz_check.h"
#include "platform/terminal_key_decoder.h"

namespace {

using namespace sdof_frf;

// The decoder sees exactly `count` bytes, in a buffer of that size, so that AddressSanitizer
// catches a read beyond them.
key_decoding decode_exactly(const std::uint8_t* data, std::size_t count, bool input_ended)
{
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[count]);
    std::copy(data, data + count, bytes.get());
    return decode_key(bytes.get(), count, input_ended);
}

bool same(const key_decoding& a, const key_decoding& b)
{
    return a.status == b.status && a.length == b.length && a.code == b.code;
}

void check_verdict(const key_decoding& key, std::size_t count)
{
    if (key.status == key_status::incomplete) return;
    FUZZ_CHECK(key.length >= 1 && key.length <= count);
    if (key.status == key_status::complete) FUZZ_CHECK(key.code >= 0 && key.code <= 255);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t longest = 64;  // what the key wait holds of one sequence
    if (size > longest) size = longest;
    // Walk the input as the key wait does, each verdict checked against longer input.
    for (std::size_t start = 0; start < size;) {
        const std::uint8_t* rest = data + start;
        std::size_t available = size - start;
        key_decoding settled{key_status::incomplete, 0, 0};
        std::size_t settled_at = 0;
        for (std::size_t count = 1; count <= available; ++count) {
            key_decoding open = decode_exactly(rest, count, false);
            key_decoding ended = decode_exactly(rest, count, true);
            check_verdict(open, count);
            check_verdict(ended, count);
            FUZZ_CHECK(ended.status != key_status::incomplete);
            if (open.status != key_status::incomplete) FUZZ_CHECK(same(open, ended));
            if (settled_at != 0) FUZZ_CHECK(same(open, settled));
            if (settled_at == 0 && open.status != key_status::incomplete) {
                settled = open;
                settled_at = count;
            }
        }
        key_decoding step = settled_at != 0 ? settled : decode_exactly(rest, available, true);
        FUZZ_CHECK(step.length >= 1);
        start += step.length;
    }
    return 0;
}
