// Runs that race for one folder: whatever their timing, the folder ends with the complete files
// of one run that succeeded, or with nothing of theirs.
#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/end_to_end/program_folder.h"

namespace {

using namespace sdof_frf_test;
namespace fs = std::filesystem;

using result_set = std::array<std::string, force_file_count>;

struct racer {
    std::string ratio;
    bool interactive;  // sdof_frf with its dialogue, or sdof_frf_run
    bool fails;        // a table it cannot open: it stops after making its result files
};

run_setup setup_of(const racer& one, const std::string& folder, const std::string& parent)
{
    if (one.interactive) return {"2 1 1 1000 1 " + one.ratio + " 0.02", folder};
    run_setup setup{"", parent};
    setup.program = sdof_frf_run_program;
    setup.arguments = {"--units", "metric", "--mass", "1", "--stiffness", "1000", "--damping-ratio", one.ratio,
                       "--step", "0.02", "--folder", folder, "--quiet"};
    if (one.fails) setup.arguments.insert(setup.arguments.end(), {"--csv", parent + "/no/such/folder/table.csv"});
    return setup;
}

result_set results_in(const std::string& folder)
{
    result_set files;
    for (output_slot slot : force_output_slots) files[index_of(slot)] = file_contents(folder + "/" + result_file_name(slot.number));
    return files;
}

TEST_F(in_folder, runs_started_together_leave_the_complete_files_of_one_run_that_succeeded)
{
    const std::vector<std::string> ratios = {"0.01", "0.02", "0.03", "0.04", "0.05", "0.06", "0.07", "0.08"};
    // What each system's files hold, from a run alone.
    std::map<std::string, result_set> expected;
    for (const std::string& ratio : ratios) {
        const std::string alone = path("alone_" + ratio);
        ASSERT_EQ(run_without_terminal(setup_of({ratio, false, false}, alone, folder)).exit_status, 0);
        expected[ratio] = results_in(alone);
    }
    const std::string race = path("race");
    constexpr int rounds = 100;
    int failed_runs = 0;
    for (int round = 0; round < rounds; ++round) {
        fs::remove_all(race);
        // Every other round the folder is there, and sdof_frf races in it with its dialogue.
        const bool with_dialogue = round % 2 == 1;
        if (with_dialogue) fs::create_directory(race);
        std::vector<racer> racers;
        for (std::size_t i = 0; i < ratios.size(); ++i)
            racers.push_back({ratios[i], with_dialogue && i % 3 == 0, i == 2 || i == 7});
        std::vector<run_setup> setups;
        for (const racer& one : racers) setups.push_back(setup_of(one, race, folder));
        const std::vector<program_run> runs = run_together(setups);

        std::vector<std::string> winners;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const bool succeeded = racers[i].interactive ? runs[i].standard_error.empty() : runs[i].exit_status == 0;
            if (racers[i].interactive) {
                EXPECT_EQ(runs[i].exit_status, 255) << round;
            } else {
                EXPECT_TRUE(runs[i].exit_status == 0 || runs[i].exit_status == 1) << round;
            }
            if (racers[i].fails) {
                EXPECT_FALSE(succeeded) << round;
            }
            if (succeeded) winners.push_back(racers[i].ratio);
            failed_runs += !succeeded;
        }
        std::vector<std::string> names;
        if (fs::exists(race))
            for (const auto& entry : fs::directory_iterator(race)) names.push_back(entry.path().filename().string());
        if (winners.empty()) {
            // Every run stopped before it emptied or wrote a file. A file made by a run that lost
            // it to a run that then failed stays, empty: neither may remove it, since neither
            // both made it and held it.
            for (const std::string& name : names)
                EXPECT_EQ(file_contents(race + "/" + name), "") << "round " << round << ": " << name;
            continue;
        }
        // The fourteen files, and the description of a run of sdof_frf_run that wrote them whole.
        std::erase(names, "sdof_frf_run.json");
        std::string listed;
        for (const std::string& name : names) listed += " " + name;
        ASSERT_EQ(names.size(), static_cast<std::size_t>(force_file_count)) << "round " << round << ":" << listed;
        const result_set found = results_in(race);
        bool of_a_winner = false;
        for (const std::string& ratio : winners) {
            of_a_winner = of_a_winner || found == expected[ratio];
        }
        EXPECT_TRUE(of_a_winner) << "round " << round << ": the files are not all of one run that succeeded";
    }
    // The races were real: runs lost them.
    EXPECT_GT(failed_runs, rounds * 2);
}

}  // namespace
