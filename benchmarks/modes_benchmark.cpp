// sdof_frf_fit mode by mode on a universal file of 200 records of 4,000 lines and 4 modes each
// (8, 21, 47 and 90 Hz; noise 40 dB below the lowest peak), by the command's own entry point in
// this process (--all-records --modes auto), against what it took before: reading the same
// file and fitting one band per record, the band of its clearest peak, one record after
// another. Prints the ratio of the two, and the peak memory of the built sdof_frf_fit fitting
// files of 50 and of 200 such records (records are read one at a time: it must not grow).
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "benchmarks/peak_memory.h"
#include "benchmarks/ratio_reporter.h"
#include "fit/fit_command.h"
#include "fit/fit_options.h"
#include "fitting/frf_fit.h"
#include "fitting/mode_search.h"
#include "formats/uff58.h"
#include "stream/line_reader.h"

namespace {

using namespace sdof_frf;

constexpr int records = 200, lines = 4000;

bool write_file(const std::string& path, int record_count = records)
{
    const double modes[4][3] = {{8.0, 0.02, 1.0}, {21.0, 0.03, -3.0}, {47.0, 0.015, 6.0}, {90.0, 0.01, 20.0}};
    std::vector<double> frequency;
    for (int i = 0; i < lines; ++i) frequency.push_back(2.0 + 0.025 * i);
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (descriptor < 0) return false;
    auto file = std::make_unique<text_stream>();
    attach_stream(*file, descriptor, path.c_str(), false, {2, "modes_benchmark", "\n"}, line_end_style::lf);
    std::mt19937_64 random(1);
    for (int record = 1; record <= record_count; ++record) {
        std::vector<std::complex<double>> values;
        double lowest = INFINITY;
        for (double f : frequency) {
            const double omega = 2.0 * M_PI * f;
            std::complex<double> h = 0.0;
            for (const auto& mode : modes) {
                const double omega_n = 2.0 * M_PI * mode[0];
                h += mode[2] / std::complex<double>(omega_n * omega_n - omega * omega, 2.0 * mode[1] * omega_n * omega);
            }
            values.push_back(h);
        }
        for (const auto& mode : modes)
            lowest = std::min(lowest, std::abs(values[static_cast<std::size_t>((mode[0] - 2.0) / 0.025)]));
        std::normal_distribution<double> noise(0.0, lowest * 1e-2 / std::sqrt(2.0));
        const uff58_record header{transfer_function::compliance, record, "point " + std::to_string(record), units::metric,
                                  frequency.size(), false, 0.0, 0.0, std::nullopt};
        uff58_writer writer{};
        begin_uff58_record(*file, writer, uff58_form::binary, header);
        for (std::size_t i = 0; i < frequency.size(); ++i)
            put_uff58_point(*file, writer, frequency[i], values[i].real() + noise(random), values[i].imag() + noise(random));
        end_uff58_record(*file, writer);
    }
    return stream_close(*file);
}

// The competitor: the file read once, each record's clearest peak fitted in its band.
void one_band_per_record(benchmark::State& state, const std::string& path)
{
    const error_channel errors{2, "modes_benchmark", "\n"};
    for (auto _ : state) {
        line_reader reader;
        if (!open_line_reader(path, reader, errors)) state.SkipWithError("cannot open the file");
        std::size_t skipped = 0;
        const reading_outcome outcome = read_each_measured_uff58(
            reader,
            [](measured_frf& measured) {
                const measured_values values{measured.frequency, measured.real, measured.imag};
                const mode_search search =
                    find_mode_bands(values, transfer_function::compliance, 1, std::nullopt, std::nullopt);
                if (search.bands.empty()) return false;
                const fit_result fit =
                    fit_frf(values, {transfer_function::compliance, search.bands[0].from_hz, search.bands[0].to_hz, true,
                                     fit_weighting::uniform, fit_error_kind::standard});
                benchmark::DoNotOptimize(fit.natural_frequency.value);
                return fit.failure.empty();
            },
            skipped, errors);
        close_line_reader(reader);
        if (outcome != reading_outcome::read) state.SkipWithError("a record failed");
    }
    state.counters["items"] = records;
}

void fit_all(benchmark::State& state, const std::string& path, std::optional<std::size_t> most)
{
    fit_options options;
    options.input = path;
    options.modes = true;
    options.most_modes = most;
    options.all_records = true;
    options.quiet = true;
    const error_channel errors{2, "sdof_frf_fit", "\n"};
    auto output = std::make_unique<text_stream>();
    attach_stream(*output, 1, "standard output", false, errors);
    for (auto _ : state)
        if (run_fit_command(options, *output, errors) != 0) state.SkipWithError("a record failed");
    state.counters["items"] = records;
}

// The largest resident set of the built command fitting every mode of every record of `path`,
// in KiB.
long fit_command_peak_memory(const std::string& path)
{
    return probed_peak_memory_kib(std::string(SDOF_FRF_FIT_BINARY) + " --all-records --modes auto --quiet --table - '" + path + "'");
}

}  // namespace

int main(int argc, char** argv)
{
    std::string folder = (std::filesystem::temp_directory_path() / "sdof_frf_modes_bench_XXXXXX").string();
    if (!mkdtemp(folder.data())) return 1;
    const std::string path = folder + "/records.uff";
    if (!write_file(path)) return 1;
    benchmark::RegisterBenchmark("one_band_per_record", [&](benchmark::State& state) { one_band_per_record(state, path); })
        ->Unit(benchmark::kMillisecond)->Repetitions(3)->Iterations(1);
    benchmark::RegisterBenchmark("every_mode_of_every_record", [&](benchmark::State& state) { fit_all(state, path, std::nullopt); })
        ->Unit(benchmark::kMillisecond)->Repetitions(3)->Iterations(1);
    benchmark::Initialize(&argc, argv);
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double one = reporter.time_of("one_band_per_record"), every = reporter.time_of("every_mode_of_every_record");
    if (one > 0.0 && every > 0.0)
        std::printf("four modes a record take %.2f times the time of one band a record (%.1f ms against %.1f ms a record)\n",
                    every / one, every / 1e6, one / 1e6);
    const std::string fewer = folder + "/fewer.uff";
    if (write_file(fewer, records / 4))
        std::printf("peak memory of sdof_frf_fit: %.1f MiB for %d records, %.1f MiB for %d\n",
                    fit_command_peak_memory(fewer) / 1024.0, records / 4, fit_command_peak_memory(path) / 1024.0, records);
    std::filesystem::remove_all(folder);
    benchmark::Shutdown();
    return 0;
}
