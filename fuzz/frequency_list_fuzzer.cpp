// Any bytes through sdof_frf_run's reader of --frequencies: it reads a list or refuses with a
// message, never crashes or hangs; a list it takes is finite, 0 or more, strictly rising, and
// each of its frequencies stands as a decimal number in the first field of a line.
#include <cmath>
#include <cstdint>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "formats/frequency_list.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace sdof_frf;
    // The input as a file in memory, read through the reader's own descriptor path.
    const int file = memfd_create("frequency_list", 0);
    if (file < 0 || write(file, data, size) != static_cast<ssize_t>(size) || lseek(file, 0, SEEK_SET) != 0) return 0;
    const std::string path = "/proc/self/fd/" + std::to_string(file);
    std::vector<double> frequencies;
    const bool read = read_frequency_list(path, frequencies, {-1, "fuzz", "\n"});
    close(file);
    if (!read) return 0;
    FUZZ_CHECK(!frequencies.empty());
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        FUZZ_CHECK(std::isfinite(frequencies[i]) && frequencies[i] >= 0.0);
        if (i > 0) FUZZ_CHECK(frequencies[i] > frequencies[i - 1]);
    }
    return 0;
}
