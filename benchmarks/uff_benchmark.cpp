// sdof_frf_run --uff against the table of the same run: a logarithmic grid of 1,000,001 points
// written as the CSV table, as an ASCII universal file and as a binary one, and the ASCII file's
// records also by the plain way (the same sweeps, fprintf's %13.5E%20.12E%20.12E). Then the
// fit reads its compliance from the binary universal file and from the table.
#include <cstdio>
#include <filesystem>
#include <stdlib.h>
#include <string>

#include <benchmark/benchmark.h>

#include "benchmarks/command_runs.h"
#include "benchmarks/ratio_reporter.h"
#include "response/frequency_sweep.h"
#include "run_command/run_grid.h"

namespace {

using namespace sdof_frf;

// The million-point run, with sdof_frf's seven functions.
constexpr double points = million_run_points;

void write_table(benchmark::State& state, const std::string& table)
{
    run_options options = million_point_run();
    options.csv = table;
    options.only_csv = true;
    time_run_command(state, options, points);
}

void write_uff(benchmark::State& state, const std::string& file, uff58_form form)
{
    run_options options = million_point_run();
    options.uff = file;
    options.uff_form = form;
    options.only_uff = true;
    time_run_command(state, options, points);
}

// The records' values as most people would write them: each point's line by fprintf into an
// fopen'ed file, between the lines that open and close each record (its header left out).
void write_uff_plainly(benchmark::State& state, const std::string& file)
{
    const run_options options = million_point_run();
    const system_parameters model = model_of(options);
    std::vector<double> list;
    const frequency_grid grid = make_run_grid(options, model, list, {2, "bench", "\n"});
    for (auto _ : state) {
        std::FILE* out = std::fopen(file.c_str(), "w");
        for (transfer_function function : all_transfer_functions) {
            if (!is_force_function(function)) continue;
            std::fputs("    -1\n    58\n", out);
            function_set one{};
            one.has[index_of(function)] = true;
            sweep_grid(model, grid, one, [&](const sweep_point& point, const point_values& values) {
                const transfer_value& value = values[index_of(function)];
                std::fprintf(out, "%13.5E%20.12E%20.12E\n", point.frequency, value.real, value.imag);
                return true;
            });
            std::fputs("    -1\n", out);
        }
        std::fclose(out);
    }
    state.counters["items"] = points;
}

void fit(benchmark::State& state, const std::string& input, bool universal)
{
    fit_options options;
    options.input = input;
    if (universal) options.record = 2;  // the compliance, the second function in file order
    else options.function = transfer_function::compliance;
    options.quiet = true;
    time_fit_command(state, options, points);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string folder = (std::filesystem::temp_directory_path() / "sdof_frf_uff_bench_XXXXXX").string();
    if (!mkdtemp(folder.data())) return 1;
    const std::string table = folder + "/table.csv", ascii = folder + "/ascii.uff", binary = folder + "/binary.uff",
                      plain = folder + "/plain.uff";
    const auto once = [](benchmark::internal::Benchmark* bench) {
        bench->Unit(benchmark::kMillisecond)->Repetitions(3)->Iterations(1);
    };
    once(benchmark::RegisterBenchmark("csv_table", [&](benchmark::State& s) { write_table(s, table); }));
    once(benchmark::RegisterBenchmark("uff_ascii", [&](benchmark::State& s) { write_uff(s, ascii, uff58_form::ascii); }));
    once(benchmark::RegisterBenchmark("uff_binary", [&](benchmark::State& s) { write_uff(s, binary, uff58_form::binary); }));
    once(benchmark::RegisterBenchmark("uff_ascii_by_fprintf", [&](benchmark::State& s) { write_uff_plainly(s, plain); }));
    once(benchmark::RegisterBenchmark("fit_of_the_table", [&](benchmark::State& s) { fit(s, table, false); }));
    once(benchmark::RegisterBenchmark("fit_of_the_binary_uff", [&](benchmark::State& s) { fit(s, binary, true); }));
    benchmark::Initialize(&argc, argv);
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double csv = reporter.time_of("csv_table"), uff_ascii = reporter.time_of("uff_ascii"),
                 uff_binary = reporter.time_of("uff_binary"), by_fprintf = reporter.time_of("uff_ascii_by_fprintf"),
                 fit_table = reporter.time_of("fit_of_the_table"), fit_uff = reporter.time_of("fit_of_the_binary_uff");
    if (csv > 0.0 && uff_ascii > 0.0 && uff_binary > 0.0 && by_fprintf > 0.0 && fit_table > 0.0 && fit_uff > 0.0) {
        const auto size = [](const std::string& path) { return static_cast<double>(std::filesystem::file_size(path)) / 1e6; };
        std::printf("\n1,000,001 points, seven functions; best of the repetitions, per point:\n");
        std::printf("  the CSV table (%.0f MB):              %7.1f ns\n", size(table), csv);
        std::printf("  the ASCII universal file (%.0f MB):   %7.1f ns\n", size(ascii), uff_ascii);
        std::printf("  the binary universal file (%.0f MB):  %7.1f ns\n", size(binary), uff_binary);
        std::printf("  the ASCII records by fprintf:          %7.1f ns\n", by_fprintf);
        std::printf("  ASCII uff / CSV: %.3f; binary uff / CSV: %.3f; ASCII uff / fprintf: %.3f\n", uff_ascii / csv,
                    uff_binary / csv, uff_ascii / by_fprintf);
        std::printf("  fit of the binary uff / fit of the table: %.3f\n", fit_uff / fit_table);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
