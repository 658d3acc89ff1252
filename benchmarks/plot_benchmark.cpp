// sdof_frf_plot on the fine grid (402,635 points: metric, 1 kg, 1000 N/m, damping ratio 0.05,
// step 0.0001 Hz), against the time sdof_frf takes to write those fourteen files, in one run:
// the files written by the program's own sweep, then read, thinned and drawn by the plot
// command (gnuplot included) for one run and for a comparison of three such runs, and read and
// thinned alone. Then the plot command's peak memory (gnuplot's included), from the built
// sdof_frf_plot run once on the files of one run, of three, and of a million-point grid.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "benchmarks/fine_grid.h"
#include "benchmarks/peak_memory.h"
#include "benchmarks/ratio_reporter.h"
#include "model/system_parameters.h"
#include "plot/plot_command.h"
#include "plot/plot_data.h"
#include "plot/result_reading.h"
#include "response/frequency_grid.h"
#include "response/frequency_sweep.h"
#include "results/output_file_table.h"

namespace {

using namespace sdof_frf;

const system_parameters model = fine_grid_model();
const std::int64_t grid_points = fine_grid_points();
const frequency_grid grid = fine_grid();

void write_files(benchmark::State& state, const std::string& folder)
{
    auto files = std::make_unique<output_file_table>();
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove(entry.path());
        sync();
        state.ResumeTiming();
        if (!open_output_files(*files, folder, {2, "sdof_frf", "\r\n"}))
            state.SkipWithError("cannot open the result files");
        run_frequency_sweep(model, grid, *files);
        close_output_files(*files);
    }
    state.counters["items"] = static_cast<double>(grid_points);
}

// The picture of the runs in `folders`; a grid point counts once for each run.
void plot_folders(benchmark::State& state, const std::vector<std::string>& folders)
{
    plot_options options;
    options.folders = folders;
    options.output = folders.front() + "/../sdof_frf_benchmark_plot.svg";
    for (auto _ : state) {
        if (run_plot_command(options, {2, "sdof_frf_plot", "\n"}) != 0) state.SkipWithError("the plot failed");
    }
    std::filesystem::remove(options.output);
    state.counters["items"] = static_cast<double>(grid_points * static_cast<std::int64_t>(folders.size()));
}

void read_and_thin(benchmark::State& state, const std::string& folder)
{
    for (auto _ : state) {
        auto reader = std::make_unique<run_reader>();
        auto data = std::make_unique<plot_data>();
        const error_channel errors{2, "sdof_frf_plot", "\n"};
        if (!open_run(folder, *reader, errors) ||
            !collect_plot_data(*reader, {false, magnitude_scale::logarithmic, false}, no_conversion, *data, errors))
            state.SkipWithError("the files cannot be read");
        close_run(*reader);
        benchmark::DoNotOptimize(data->natural_frequency);
    }
    state.counters["items"] = static_cast<double>(grid_points);
}

// The largest resident set of the built command drawing the files of the runs, in KiB.
long plot_command_peak_memory(const std::vector<std::string>& folders, bool log_frequency = false)
{
    std::string output = folders.front() + "/../sdof_frf_benchmark_memory.svg";
    std::string command = std::string(SDOF_FRF_PLOT_BINARY) + " --output '" + output + "'";
    if (log_frequency) command += " --log-frequency";
    for (const std::string& folder : folders) command += " '" + folder + "'";
    const long kib = probed_peak_memory_kib(command);
    std::filesystem::remove(output);
    return kib;
}

}  // namespace

// Writes the files of a grid (the fine grid unless told) into `folder` once, outside any timing.
bool write_files_once(const std::string& folder, const frequency_grid& swept = grid)
{
    std::filesystem::create_directories(folder);
    auto files = std::make_unique<output_file_table>();
    if (!open_output_files(*files, folder, {2, "sdof_frf", "\r\n"})) return false;
    run_frequency_sweep(model, swept, *files);
    return close_output_files(*files);
}

// A logarithmic grid of a million points and one: 0.1 Hz to 1 kHz, 250,000 points a decade.
constexpr frequency_grid million_point_log_grid{grid_kind::points_per_decade, 0.1, 0.0, 250000, 1000001, {}};

int main(int argc, char** argv)
{
    std::string folder = (std::filesystem::temp_directory_path() / "sdof_frf_plot_bench_XXXXXX").string();
    if (!mkdtemp(folder.data())) return 1;
    const std::string files = folder + "/files";
    std::filesystem::create_directory(files);
    // Three runs to compare: the same grid three times, in folders of their own.
    const std::vector<std::string> three = {folder + "/run_a", folder + "/run_b", folder + "/run_c"};
    for (const std::string& run : three)
        if (!write_files_once(run)) return 1;
    const std::string logarithmic = folder + "/log";
    if (!write_files_once(logarithmic, million_point_log_grid)) return 1;
    auto in_folder = [files](void (*run)(benchmark::State&, const std::string&)) {
        return [files, run](benchmark::State& state) { run(state, files); };
    };
    benchmark::RegisterBenchmark("sdof_frf_writes_the_files", in_folder(write_files))
        ->Unit(benchmark::kMillisecond)->Repetitions(3)->Iterations(1);
    benchmark::RegisterBenchmark("sdof_frf_plot_draws_them", [files](benchmark::State& state) {
        plot_folders(state, {files});
    })->Unit(benchmark::kMillisecond)->Repetitions(3)->Iterations(1);
    benchmark::RegisterBenchmark("sdof_frf_plot_compares_three_runs", [three](benchmark::State& state) {
        plot_folders(state, three);
    })->Unit(benchmark::kMillisecond)->Repetitions(3)->Iterations(1);
    benchmark::RegisterBenchmark("reading_and_thinning_alone", in_folder(read_and_thin))
        ->Unit(benchmark::kMillisecond)->Repetitions(3)->Iterations(1);
    benchmark::Initialize(&argc, argv);
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double writing = reporter.time_of("sdof_frf_writes_the_files");
    double plotting = reporter.time_of("sdof_frf_plot_draws_them");
    double comparing = reporter.time_of("sdof_frf_plot_compares_three_runs");
    double reading = reporter.time_of("reading_and_thinning_alone");
    if (writing > 0.0 && plotting > 0.0 && reading > 0.0 && comparing > 0.0) {
        std::printf("\n%lld grid points a run; best of the repetitions, per grid point of a run:\n",
                    static_cast<long long>(grid_points));
        std::printf("  sdof_frf writes the files:      %7.1f ns\n", writing);
        std::printf("  sdof_frf_plot draws them:       %7.1f ns  (reading, thinning, script, gnuplot)\n", plotting);
        std::printf("  ... three runs in one picture:  %7.1f ns\n", comparing);
        std::printf("  reading and thinning alone:     %7.1f ns\n", reading);
        std::printf("  plot / write, one run:          %.3f\n", plotting / writing);
        std::printf("  plot / write, three runs:       %.3f\n", comparing / writing);
        std::printf("  reading and thinning / write:   %.3f\n", reading / writing);
        std::printf("  peak memory of sdof_frf_plot, one run:    %.1f MiB\n", plot_command_peak_memory({files}) / 1024.0);
        std::printf("  peak memory of sdof_frf_plot, three runs: %.1f MiB\n", plot_command_peak_memory(three) / 1024.0);
        std::printf("  peak memory of sdof_frf_plot, a logarithmic grid of 1,000,001 points: %.1f MiB (limit 64)\n",
                    plot_command_peak_memory({logarithmic}, true) / 1024.0);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
