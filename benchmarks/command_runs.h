#pragma once
// The commands' own entry points timed in the benchmark's process: each iteration one whole
// run, its summary or report to standard output, its messages to standard error.
#include <memory>

#include <benchmark/benchmark.h>

#include "fit/fit_command.h"
#include "run_command/scripted_run.h"

namespace sdof_frf {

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
