// Any bytes through sdof_frf_fit's reader of measured tables and then its fit: every input ends
// in a fit or a clear refusal, never a crash, a hang or a fit that claims what it has not
// found.
#include <cmath>
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "fitting/frf_fit.h"
#include "fitting/least_squares.h"
#include "formats/measured_frf.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace sdof_frf;
    const int file = memfd_create("fit_table", 0);
    if (file < 0 || write(file, data, size) != static_cast<ssize_t>(size) || lseek(file, 0, SEEK_SET) != 0) return 0;
    const std::string path = "/proc/self/fd/" + std::to_string(file);
    measured_frf measured;
    const reading_outcome read =
        read_measured_table(path, table_reading{}, transfer_function::mobility, measured, {-1, "fuzz", "\n"});
    close(file);
    if (read != reading_outcome::read) return 0;
    FUZZ_CHECK(!measured.frequency.empty());
    for (std::size_t i = 0; i < measured.frequency.size(); ++i)
        FUZZ_CHECK(frequency_problem(measured, i).empty());
    for (bool residuals : {false, true}) {
        const fit_result fit =
            fit_frf({measured.frequency, measured.real, measured.imag}, {transfer_function::mobility, {}, {}, residuals});
        if (!fit.failure.empty()) continue;
        // A fit that can be used has its resonance in its band, or beside it by no more than 3
        // errors and a half-power bandwidth, a damping above its own error, finite errors.
        const double reach = 3.0 * fit.natural_frequency.standard_error +
                             2.0 * fit.damping_ratio.value * fit.natural_frequency.value;
        FUZZ_CHECK(fit.natural_frequency.value >= fit.band_low - reach &&
                   fit.natural_frequency.value <= fit.band_high + reach);
        FUZZ_CHECK(fit.damping_ratio.value > 0.0 && fit.damping_ratio.value >= fit.damping_ratio.standard_error);
        FUZZ_CHECK(std::isfinite(fit.natural_frequency.standard_error) && std::isfinite(fit.damping_ratio.standard_error));
        FUZZ_CHECK(fit.iterations <= largest_iteration_count);
    }
    return 0;
}
