// Any bytes through the universal file's dataset-58 reader, ASCII and binary: every input is
// read or refused with a message, never a crash, a hang or an allocation that a count in the
// file can blow up (the values are kept as they are read). What is read is written again as
// 58b and reads back the same, bit for bit.
#include <bit>
#include <cstdio>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "formats/uff58.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace sdof_frf;

std::string path_of(int descriptor) { return "/proc/self/fd/" + std::to_string(descriptor); }

bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Reads `path`; a refusal must have said why on `messages`.
reading_outcome read_checked(const std::string& path, std::optional<int> record, measured_frf& measured, int messages)
{
    const off_t before = lseek(messages, 0, SEEK_END);
    const reading_outcome outcome = read_measured_uff58(path, record, measured, {messages, "fuzz", "\n"});
    if (outcome != reading_outcome::read) FUZZ_CHECK(lseek(messages, 0, SEEK_END) > before);
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int file = memfd_create("uff58", 0);
    const int messages = memfd_create("messages", 0);
    const int again = memfd_create("again", 0);
    if (file < 0 || messages < 0 || again < 0 || write(file, data, size) != static_cast<ssize_t>(size)) return 0;
    for (const std::optional<int> record : {std::optional<int>{}, std::optional<int>{2}}) {
        measured_frf measured;
        if (read_checked(path_of(file), record, measured, messages) != reading_outcome::read) continue;
        const std::size_t points = measured.frequency.size();
        FUZZ_CHECK(points > 0 && measured.real.size() == points && measured.imag.size() == points);
        for (std::size_t i = 0; i < points; ++i) FUZZ_CHECK(frequency_problem(measured, i).empty());

        // Written again in binary, read back the same.
        FUZZ_CHECK(ftruncate(again, 0) == 0 && lseek(again, 0, SEEK_SET) == 0);
        text_stream stream;
        attach_stream(stream, again, "again", false, {messages, "fuzz", "\n"}, line_end_style::lf);
        uff58_writer writer{};
        const uff58_record written{measured.function.value_or(transfer_function::compliance), 1, "fuzz", units::metric,
                                   points, false, 0.0, 0.0};
        begin_uff58_record(stream, writer, uff58_form::binary, written);
        for (std::size_t i = 0; i < points; ++i)
            put_uff58_point(stream, writer, measured.frequency[i], measured.real[i], measured.imag[i]);
        end_uff58_record(stream, writer);
        FUZZ_CHECK(stream_write_out(stream));
        measured_frf back;
        const off_t said = lseek(messages, 0, SEEK_END);
        if (read_checked(path_of(again), std::nullopt, back, messages) != reading_outcome::read) {
            // What the reader said of the file written again, for the report.
            char text[512];
            const ssize_t length = pread(messages, text, sizeof text, said);
            std::fprintf(stderr, "%.*s", static_cast<int>(length > 0 ? length : 0), text);
            FUZZ_CHECK(!"the file written again reads back");
        }
        FUZZ_CHECK(back.frequency.size() == points);
        for (std::size_t i = 0; i < points; ++i) {
            FUZZ_CHECK(same_bits(back.frequency[i], measured.frequency[i]));
            FUZZ_CHECK(same_bits(back.real[i], measured.real[i]) && same_bits(back.imag[i], measured.imag[i]));
        }
    }
    close(file);
    close(messages);
    close(again);
    return 0;
}
