// Result files as other processes find them: complete once listed, never mixed by two runs in
// one folder, and no trace of a run that stopped before its sweep.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/end_to_end/program_folder.h"

namespace {

using namespace sdof_frf_test;
namespace fs = std::filesystem;

// The fourteen files of a run of `answers` in a folder of its own, without a terminal.
std::vector<std::string> reference_files(const std::string& folder, const std::string& answers)
{
    // Runs the same answers in a separate folder, with no terminal, to get the bytes the checked
    // folder must end up holding, slot 1 to force_file_count.
    fs::create_directory(folder);
    run_without_terminal({answers, folder});
    std::vector<std::string> files;
    for (int slot = 1; slot <= force_file_count; ++slot) files.push_back(file_contents(folder + "/" + result_file_name(slot)));
    return files;
}

// 4028 points: each file about 180 KB, more than a pipe holds.
const std::string long_answers = "2 1 1 1000 1 0.05 0.01";

TEST_F(in_folder, the_listed_files_are_complete_while_the_key_is_awaited)
{
    const std::vector<std::string> expected = reference_files(path("reference"), long_answers);
    std::vector<std::string> seen;
    // While the program waits for a key, every result file is read; each must already match the
    // reference in full. A space then ends the wait.
    terminal_run run = run_with_terminal({long_answers, folder}, false, [&](terminal_session& session) {
        for (int slot = 1; slot <= force_file_count; ++slot) seen.push_back(result(slot));
        type_on_terminal(session, " ");
    });
    ASSERT_TRUE(run.reached_key_wait);
    // The exit status is the code of the key typed: a space is 32, and 'q' in the next test gives
    // 'q'.
    EXPECT_EQ(run.run.exit_status, 32);
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_TRUE(seen[i] == expected[i]) << result_file_name(static_cast<int>(i) + 1) << ": " << seen[i].size()
                                            << " bytes of " << expected[i].size();
}

TEST_F(in_folder, a_run_during_another_s_key_wait_replaces_its_results_whole)
{
    const std::vector<std::string> expected = reference_files(path("reference"), typical_answers);
    program_run second;
    terminal_run first = run_with_terminal({long_answers, folder}, false, [&](terminal_session& session) {
        // A second run of other answers happens during the first run's key wait. Its files must
        // replace the first's entirely, matching its own reference with nothing of the long run
        // left.
        second = run_without_terminal({typical_answers, folder});
        type_on_terminal(session, "q");
    });
    ASSERT_TRUE(first.reached_key_wait);
    EXPECT_EQ(first.run.exit_status, 'q');
    EXPECT_EQ(second.standard_error, "");
    for (int slot = 1; slot <= force_file_count; ++slot)
        EXPECT_TRUE(result(slot) == expected[slot - 1]) << result_file_name(slot);
}

TEST_F(in_folder, a_run_during_another_s_sweep_is_refused_before_it_empties_a_file)
{
    const std::vector<std::string> expected = reference_files(path("reference"), long_answers);
    held_run first({long_answers, folder}, path(result_file_name(14)));
    // Waiting for slot 1's file to fill shows that the held first run has begun its sweep.
    ASSERT_TRUE(eventually([&] { return !result(1).empty(); })) << "the first run never started its sweep";

    program_run second = run_without_terminal({typical_answers, folder});
    // The second run is turned away on nd_compliance_complex.out with status 255 and prints no
    // output file list.
    EXPECT_EQ(second.standard_error,
              "sdof_frf: cannot open nd_compliance_complex.out for writing: another sdof_frf run is writing it\r\n");
    EXPECT_EQ(second.exit_status, 255);
    EXPECT_EQ(second.standard_output.find("Output Files"), std::string::npos);

    std::string streamed;
    program_run finished = first.release(streamed);
    EXPECT_EQ(finished.standard_error, "");
    EXPECT_EQ(finished.exit_status, 255);
    // Slots 1 to 13 are compared on disk; slot 14's content arrives through streamed when the held
    // run is released, and is checked against expected[13].
    for (int slot = 1; slot < force_file_count; ++slot)
        EXPECT_TRUE(result(slot) == expected[slot - 1]) << result_file_name(slot);
    EXPECT_TRUE(streamed == expected[13]);
}

TEST_F(in_folder, a_run_that_stops_before_its_sweep_leaves_only_what_was_there)
{
    // A fresh folder but for a folder in one file's place, and one earlier file further on.
    fs::create_directory(path(result_file_name(3)));
    write_file(result_file_name(1), "earlier results\r\n");
    write_file(result_file_name(9), "earlier results\r\n");
    program_run run = this->run(typical_answers);
    EXPECT_EQ(run.standard_error, "sdof_frf: cannot open compliance_complex.out for writing: Is a directory\r\n");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    // After the failure the folder holds only what was there before: slot 3's folder and the two
    // earlier files, with their contents unchanged.
    EXPECT_EQ(left, (std::vector<std::string>{result_file_name(3), result_file_name(9), result_file_name(1)}));
    EXPECT_EQ(result(1), "earlier results\r\n");
    EXPECT_EQ(result(9), "earlier results\r\n");
}

}  // namespace
