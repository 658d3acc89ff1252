// sdof_frf_fit on a table of a million points, against sdof_frf_run writing that table: the fit
// (reading the 0.6 GB, choosing its columns, fitting) must take no longer than the writing.
#include <cstdio>
#include <filesystem>
#include <stdlib.h>
#include <string>

#include <benchmark/benchmark.h>

#include "benchmarks/command_runs.h"
#include "benchmarks/ratio_reporter.h"

namespace {

using namespace sdof_frf;

// Both benchmarks count the same 1,000,001 points as items, so the per-item times the reporter
// keeps compare directly.
constexpr double points = million_run_points;

void write_table(benchmark::State& state, const std::string& table)
{
    run_options options = million_point_run();
    options.csv = table;
    // Only the table is written, so the writing timed is of the same table the fit reads.
    options.only_csv = true;
    time_run_command(state, options, points);
}

void fit_table(benchmark::State& state, const std::string& table)
{
    fit_options options;
    options.input = table;
    // The fit takes the compliance columns from the table.
    options.function = transfer_function::compliance;
    options.quiet = true;
    time_fit_command(state, options, points);
}

}  // namespace

int main(int argc, char** argv)
{
    // mkdtemp replaces the trailing XXXXXX in place, which needs a writable buffer.
    std::string folder = (std::filesystem::temp_directory_path() / "sdof_frf_fit_bench_XXXXXX").string();
    if (!mkdtemp(folder.data())) return 1;
    const std::string table = folder + "/table.csv";
    // The fit reads the table the writing leaves behind, so the writing is registered first.
    benchmark::RegisterBenchmark("sdof_frf_run_writes_the_table", [table](benchmark::State& state) {
        write_table(state, table);
    })->Unit(benchmark::kMillisecond)->Repetitions(3)->Iterations(1);
    benchmark::RegisterBenchmark("sdof_frf_fit_fits_its_compliance", [table](benchmark::State& state) {
        fit_table(state, table);
    })->Unit(benchmark::kMillisecond)->Repetitions(3)->Iterations(1);
    benchmark::Initialize(&argc, argv);
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double writing = reporter.time_of("sdof_frf_run_writes_the_table");
    const double fitting = reporter.time_of("sdof_frf_fit_fits_its_compliance");
    // time_of gives 0 for a benchmark that was filtered out or failed; the ratio is printed only
    // when both were measured.
    if (writing > 0.0 && fitting > 0.0) {
        std::printf("\n1,000,001 points, a table of %.2f GB; best of the repetitions, per point:\n",
                    static_cast<double>(std::filesystem::file_size(table)) / 1e9);
        std::printf("  sdof_frf_run --only-csv writes the table: %7.1f ns\n", writing);
        std::printf("  sdof_frf_fit fits its compliance:        %7.1f ns\n", fitting);
        std::printf("  fit / write: %.3f (at most 1)\n", fitting / writing);
    }
    // The table is removed with its folder whether or not the ratio was printed.
    std::filesystem::remove_all(folder);
    return 0;
}
