// A fine grid (about 400,000 points: metric, 1 kg, 1000 N/m, damping ratio 0.05, step
// 0.0001 Hz) written three ways in one run: by the program, by the way most people would
// write it (fprintf into fopen'ed files), and the floor (the arithmetic alone plus the same
// bytes in 4096-byte writes, interleaved over the fourteen files as the sweep fills them).
// Each runs in a temporary folder on the disk and in one in memory (/dev/shm), and every
// iteration starts from no files and a synced disk.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "benchmarks/fine_grid.h"
#include "benchmarks/ratio_reporter.h"
#include "model/system_parameters.h"
#include "response/frequency_grid.h"
#include "response/frequency_sweep.h"
#include "results/output_file_table.h"
#include "run_command/scripted_run.h"

namespace {

using namespace sdof_frf;

constexpr const char* baseline_names[force_file_count] = {
    "b01.out", "b02.out", "b03.out", "b04.out", "b05.out", "b06.out", "b07.out",
    "b08.out", "b09.out", "b10.out", "b11.out", "b12.out", "b13.out", "b14.out"};

const system_parameters model = fine_grid_model();
const std::int64_t grid_points = fine_grid_points();
const frequency_grid grid = fine_grid();

// The program's own sweep, handing each value to `write` in slot order.
template <typename Write>
void sweep_with(Write write)
{
    sweep_grid(model, grid, force_functions, [&](const sweep_point& point, const point_values& values) {
        for (transfer_function function : all_transfer_functions) {
            if (!is_force_function(function)) continue;
            const transfer_value& value = values[index_of(function)];
            write(slot_of(function, result_form::complex), point.frequency, value.real, value.imag);
            write(slot_of(function, result_form::magnitude_phase), point.frequency, value.magnitude, value.phase);
        }
        return true;
    });
}

// Outside the timing: no result files left, nothing left for the disk to write back.
void start_clean(benchmark::State& state, const std::string& folder)
{
    state.PauseTiming();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove(entry.path());
    sync();
    state.ResumeTiming();
}

void program(benchmark::State& state, const std::string& folder)
{
    auto files = std::make_unique<output_file_table>();
    for (auto _ : state) {
        start_clean(state, folder);
        if (!open_output_files(*files, folder, {2, "sdof_frf", "\r\n"}))
            state.SkipWithError("cannot open the result files");
        run_frequency_sweep(model, grid, *files);
        close_output_files(*files);
    }
    state.counters["items"] = static_cast<double>(grid_points);
}

// sdof_frf_run on the same grid: the fourteen files alone, or with the CSV table beside them;
// or on the logarithmic grid of as many points.
void run_command_with(benchmark::State& state, const std::string& folder, bool with_csv, bool logarithmic = false)
{
    run_options options;
    options.unit_system = units::metric;
    options.mass = 1.0;
    options.stiffness = 1000.0;
    options.damping_ratio = 0.05;
    if (logarithmic) {
        options.points_per_decade = fine_log_grid_points_per_decade;
        options.from = fine_log_grid_from;
        options.to = fine_log_grid_to;
    } else {
        options.frequency_step = 0.0001;
    }
    options.folder = folder;
    options.quiet = true;
    if (with_csv) options.csv = folder + "/table.csv";
    auto output = std::make_unique<text_stream>();
    const error_channel errors{2, "sdof_frf_run", "\n"};
    attach_stream(*output, 1, "standard output", false, errors);
    for (auto _ : state) {
        start_clean(state, folder);
        if (run_with_options(options, *output, errors) != 0) state.SkipWithError("sdof_frf_run failed");
    }
    state.counters["items"] = static_cast<double>(grid_points);
}

void run_command_files(benchmark::State& state, const std::string& folder) { run_command_with(state, folder, false); }
void run_command_log_grid(benchmark::State& state, const std::string& folder)
{
    run_command_with(state, folder, false, true);
}
void run_command_files_and_csv(benchmark::State& state, const std::string& folder)
{
    run_command_with(state, folder, true);
}

void plain_baseline(benchmark::State& state, const std::string& folder)
{
    for (auto _ : state) {
        start_clean(state, folder);
        FILE* files[force_file_count];
        for (int i = 0; i < force_file_count; ++i) files[i] = std::fopen((folder + "/" + baseline_names[i]).c_str(), "w");
        sweep_with([&](output_slot slot, double first, double second, double third) {
            std::fprintf(files[index_of(slot)], " %12.6e %12.6e %12.6e \n", first, second, third);
        });
        for (FILE* file : files) std::fclose(file);
    }
    state.counters["items"] = static_cast<double>(grid_points);
}

// Bytes of a result line: 45, one more for each value written with a minus sign (any value
// with its sign bit set but zero), and the CR of its line end.
std::size_t line_bytes(double first, double second, double third)
{
    auto minus = [](double value) { return std::signbit(value) && value != 0.0 ? 1u : 0u; };
    return 46 + minus(first) + minus(second) + minus(third);
}

void floor_of_arithmetic_and_writes(benchmark::State& state, const std::string& folder)
{
    static char block[4096];
    std::memset(block, ' ', sizeof block);
    for (auto _ : state) {
        start_clean(state, folder);
        int descriptors[force_file_count];
        std::size_t pending[force_file_count] = {};
        for (int i = 0; i < force_file_count; ++i)
            descriptors[i] = open((folder + "/" + baseline_names[i]).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The same bytes, file by file in the sweep's order, in writes of 4096 bytes.
        sweep_with([&](output_slot slot, double first, double second, double third) {
            std::size_t& bytes = pending[index_of(slot)];
            bytes += line_bytes(first, second, third);
            if (bytes >= sizeof block) {
                bytes -= sizeof block;
                if (write(descriptors[index_of(slot)], block, sizeof block) != sizeof block) state.SkipWithError("write");
            }
        });
        for (int i = 0; i < force_file_count; ++i) {
            if (write(descriptors[i], block, pending[i]) != static_cast<ssize_t>(pending[i])) state.SkipWithError("write");
            close(descriptors[i]);
        }
    }
    state.counters["items"] = static_cast<double>(grid_points);
}

struct folder_choice {
    const char* label;
    std::filesystem::path parent;
};

// Registers the three benchmarks to run in a new folder below `parent`, and returns it.
std::string register_in(const folder_choice& choice)
{
    std::string folder = (choice.parent / "sdof_frf_sweep_XXXXXX").string();
    if (!mkdtemp(folder.data())) return "";
    auto in_folder = [folder](void (*run)(benchmark::State&, const std::string&)) {
        return [folder, run](benchmark::State& state) { run(state, folder); };
    };
    std::string label = choice.label;
    benchmark::RegisterBenchmark(("program/" + label).c_str(), in_folder(program))
        ->Unit(benchmark::kMillisecond)->Repetitions(3)->Iterations(2);
    benchmark::RegisterBenchmark(("run_command_files/" + label).c_str(), in_folder(run_command_files))
        ->Unit(benchmark::kMillisecond)->Repetitions(3)->Iterations(2);
    benchmark::RegisterBenchmark(("run_command_log_grid/" + label).c_str(), in_folder(run_command_log_grid))
        ->Unit(benchmark::kMillisecond)->Repetitions(3)->Iterations(2);
    benchmark::RegisterBenchmark(("run_command_files_and_csv/" + label).c_str(), in_folder(run_command_files_and_csv))
        ->Unit(benchmark::kMillisecond)->Repetitions(3)->Iterations(1);
    benchmark::RegisterBenchmark(("plain_baseline/" + label).c_str(), in_folder(plain_baseline))
        ->Unit(benchmark::kMillisecond)->Repetitions(3)->Iterations(1);
    benchmark::RegisterBenchmark(("floor/" + label).c_str(), in_folder(floor_of_arithmetic_and_writes))
        ->Unit(benchmark::kMillisecond)->Repetitions(3)->Iterations(2);
    return folder;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<folder_choice> choices = {{"disk", std::filesystem::temp_directory_path()}};
    if (std::filesystem::is_directory("/dev/shm")) choices.push_back({"memory", "/dev/shm"});
    std::vector<std::string> folders;
    for (const folder_choice& choice : choices) folders.push_back(register_in(choice));
    benchmark::Initialize(&argc, argv);
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%lld grid points, 14 lines each; best of the repetitions, per grid point:\n",
                static_cast<long long>(grid_points));
    for (const folder_choice& choice : choices) {
        std::string label = choice.label;
        double ours = reporter.time_of("program/" + label);
        double baseline = reporter.time_of("plain_baseline/" + label);
        double floor = reporter.time_of("floor/" + label);
        if (ours == 0.0 || baseline == 0.0 || floor == 0.0) continue;
        std::printf("\n%s (%s)\n", label.c_str(), choice.parent.c_str());
        std::printf("  program:  %7.1f ns\n", ours);
        std::printf("  baseline: %7.1f ns  (fprintf into fopen'ed files)\n", baseline);
        std::printf("  floor:    %7.1f ns  (the arithmetic alone + the same bytes in 4096-byte writes)\n", floor);
        std::printf("  program / baseline: %.3f\n", ours / baseline);
        std::printf("  program / floor:    %.3f\n", ours / floor);
        double run_files = reporter.time_of("run_command_files/" + label);
        double run_both = reporter.time_of("run_command_files_and_csv/" + label);
        if (run_files == 0.0 || run_both == 0.0) continue;
        std::printf("  sdof_frf_run, fourteen files:   %7.1f ns  (/ program: %.3f)\n", run_files, run_files / ours);
        std::printf("  sdof_frf_run, with --csv:       %7.1f ns  (time --csv adds / fourteen files: %.3f)\n",
                    run_both, (run_both - run_files) / run_files);
        const double run_log = reporter.time_of("run_command_log_grid/" + label);
        if (run_log != 0.0)
            std::printf("  sdof_frf_run, logarithmic grid: %7.1f ns  (/ linear grid: %.3f)\n", run_log, run_log / run_files);
    }
    for (const std::string& folder : folders) std::filesystem::remove_all(folder);
    return 0;
}
