#pragma once
// The commands' own entry points timed in the benchmark's process: each iteration one whole
// run, its summary or report to standard output, its messages to standard error.
#include <memory>

#include <benchmark/benchmark.h>

#include "fit/fit_command.h"
#include "run_command/scripted_run.h"

namespace sdof_frf {

// The run of a million points that the fit and the universal file are measured on: metric,
// 1 kg, 1000 N/m, damping ratio 0.02, 0.1 Hz to 1 kHz at 250,000 points a decade (1,000,001
// points); no summary, and no output until the caller names one.
inline constexpr double million_run_points = 1000001.0;

inline run_options million_point_run()
{
    run_options options;
    options.unit_system = units::metric;
    options.mass = 1.0;
    options.stiffness = 1000.0;
    options.damping_ratio = 0.02;
    options.points_per_decade = 250000;
    options.from = 0.1;
    options.to = 1000.0;
    options.quiet = true;
    return options;
}

inline void time_run_command(benchmark::State& state, const run_options& options, double items)
{
    auto output = std::make_unique<text_stream>();
    const error_channel errors{2, "sdof_frf_run", "\n"};
    attach_stream(*output, 1, "standard output", false, errors);
    for (auto _ : state)
        if (run_with_options(options, *output, errors) != 0) state.SkipWithError("sdof_frf_run failed");
    state.counters["items"] = items;
}

inline void time_fit_command(benchmark::State& state, const fit_options& options, double items)
{
    auto output = std::make_unique<text_stream>();
    const error_channel errors{2, "sdof_frf_fit", "\n"};
    attach_stream(*output, 1, "standard output", false, errors);
    for (auto _ : state)
        if (run_fit_command(options, *output, errors) != 0) state.SkipWithError("sdof_frf_fit failed");
    state.counters["items"] = items;
}

}  // namespace sdof_frf
