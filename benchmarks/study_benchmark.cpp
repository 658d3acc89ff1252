// A study of 1,000 designs against the shell loop a user would write: metric, 50 kg, stiffness
// from 20 to 120 kN/m, damping ratio 0.05, 2,000 points from 0 to 19.99 Hz in steps of 0.01,
// the compliance alone. The study runs in this process (`sdof_frf_run --study`'s own entry
// point, on every processor); the loop is /bin/sh running the built sdof_frf_run once a line,
// as `while IFS=, read folder k; do sdof_frf_run ... --folder "$folder"; done`. Every iteration
// starts from an empty folder. Prints the loop's time over the study's.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "benchmarks/ratio_reporter.h"
#include "run_command/run_options.h"
#include "run_command/study.h"

// Passed to posix_spawn, so the shell and every run it starts inherit this process's environment.
extern char** environ;

namespace {

using namespace sdof_frf;

// One design per row of the table; also the item count, so times are per design run.
constexpr int designs = 1000;
// Both ways share these options, so they differ only in how the thousand runs are driven.
constexpr const char* common_options =
    "--units metric --mass 50 --damping-ratio 0.05 --functions compliance --step 0.01 --to 19.99 --quiet";

// Every iteration starts from nothing; sync flushes the previous iteration's writes before timing
// resumes, so they are not charged to the next one.
void empty_folder(const std::string& folder)
{
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    sync();
}

void run_study_in_process(benchmark::State& state, const std::string& table, const std::string& folder)
{
    // The first word stands as the program name, as read_run_options receives argv.
    const std::string arguments = std::string("sdof_frf_run --study ") + table + " --folder " + folder + "/runs --table " +
                                  folder + "/study.csv " + common_options;
    std::vector<std::string> words;
    // Split at each blank: find gives npos on the last word, substr then takes the rest, and start
    // jumps to the end. For "a b c" the words are "a", "b", "c".
    for (std::size_t start = 0; start < arguments.size();) {
        const std::size_t blank = arguments.find(' ', start);
        words.push_back(arguments.substr(start, blank - start));
        start = blank == std::string::npos ? arguments.size() : blank + 1;
    }
    std::vector<const char*> argv;
    // The pointers stay valid because words is not changed after this.
    for (const std::string& word : words) argv.push_back(word.c_str());
    const error_channel errors{2, "sdof_frf_run", "\n"};
    for (auto _ : state) {
        state.PauseTiming();
        // Emptying the folder is kept out of the timing.
        empty_folder(folder);
        state.ResumeTiming();
        // Fresh options and output each iteration, and parsing inside the timing, as each run of
        // the shell loop parses its own command line.
        run_options options;
        auto output = std::make_unique<text_stream>();
        if (read_run_options(static_cast<int>(argv.size()), argv.data(), options, errors) != command_line_verdict::run ||
            run_study(options, *output, errors) != 0)
            state.SkipWithError("the study failed");
    }
    state.counters["items"] = designs;
}

void run_shell_loop(benchmark::State& state, const std::string& script, const std::string& folder)
{
    for (auto _ : state) {
        state.PauseTiming();
        empty_folder(folder);
        state.ResumeTiming();
        const char* arguments[] = {"/bin/sh", script.c_str(), nullptr};
        pid_t child;
        // Starts non-zero, so a failed spawn counts as failure.
        int status = 1;
        // A spawn failure, a wait on the wrong process, a signal or a non-zero exit all mark the
        // iteration failed; set -e in the script makes a failing run end it with a non-zero
        // status.
        if (posix_spawn(&child, "/bin/sh", nullptr, nullptr, const_cast<char**>(arguments), environ) != 0 ||
            waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("the shell loop failed");
    }
    state.counters["items"] = designs;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string folder = (std::filesystem::temp_directory_path() / "sdof_frf_study_bench_XXXXXX").string();
    if (!mkdtemp(folder.data())) return 1;
    const std::string table = folder + "/designs.csv";
    {
        std::ofstream out(table);
        out << "folder,stiffness\n";
        // Stiffness rises 100 N/m a design: design_0 has 20000, design_999 has 119900.
        for (int i = 0; i < designs; ++i) out << "design_" << i << "," << 20000 + 100 * i << "\n";
    }
    const std::string loop_folder = folder + "/loop", study_folder = folder + "/study";
    const std::string script = folder + "/loop.sh";
    {
        std::ofstream out(script);
        // tail -n +2 skips the header line; IFS=, splits each line into folder and stiffness, and
        // each run writes into a folder of its own under runs.
        out << "set -e\ntail -n +2 '" << table << "' | while IFS=, read folder k; do\n  '" << SDOF_FRF_RUN_BINARY
            << "' " << common_options << " --stiffness \"$k\" --folder '" << loop_folder << "/runs/'\"$folder\"\ndone\n";
    }
    // The loop is registered first, so its folder is emptied before the study's is created.
    benchmark::RegisterBenchmark("shell_loop_over_sdof_frf_run", [&](benchmark::State& state) {
        run_shell_loop(state, script, loop_folder);
    })->Unit(benchmark::kMillisecond)->Repetitions(2)->Iterations(1);
    benchmark::RegisterBenchmark("sdof_frf_run_study", [&](benchmark::State& state) {
        run_study_in_process(state, table, study_folder);
    })->Unit(benchmark::kMillisecond)->Repetitions(2)->Iterations(1);
    benchmark::Initialize(&argc, argv);
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Above 1 the study is faster; with 1,000 items each time is nanoseconds per run, so dividing
    // by 1e6 gives milliseconds.
    const double loop = reporter.time_of("shell_loop_over_sdof_frf_run"), study = reporter.time_of("sdof_frf_run_study");
    if (loop > 0.0 && study > 0.0)
        std::printf("the study is %.2f times as fast per run as the shell loop (%.2f ms against %.2f ms a run)\n",
                    loop / study, study / 1e6, loop / 1e6);
    std::filesystem::remove_all(folder);
    // Shutdown comes after the folder is removed; nothing is registered or run after it.
    benchmark::Shutdown();
    return 0;
}
