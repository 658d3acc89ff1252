#pragma once
// What the end-to-end tests share: the console texts and a temporary working folder.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "results/function_catalogue.h"
#include "tests/support/program_runner.h"
#include "tests/support/test_support.h"
#include "tests/support/transcript_texts.h"

namespace sdof_frf_test {

using namespace sdof_frf;

// The result file of slot 1 to 14, as the tables of the tests name them.
inline const char* result_file_name(int slot) { return sdof_frf::result_file_name(output_slot{slot}); }

inline const std::string banner =
    "\n\n sdof_frf   version 1.1   July 27, 2005 \n"
    "\n by the sdof_frf developers \n"
    "\n This program generates a set of transfer functions "
    "\n for a single-degree-of-freedom system subjected to "
    "\n an excitation force.\n";

inline const std::string closing_prompt = "\n Press any key to exit";

// A command line written as blank-separated words, as its arguments.
inline std::vector<std::string> words_of(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// A temporary working folder per test, removed afterwards.
class in_folder : public ::testing::Test {
protected:
    std::string folder = make_temporary_directory();
    ~in_folder() override { remove_directory(folder); }

    std::string path(const std::string& name) const { return folder + "/" + name; }
    std::string result(int slot) const { return file_contents(path(result_file_name(slot))); }
    void write_file(const std::string& name, const std::string& content) const
    {
        std::ofstream(path(name), std::ios::binary) << content;
    }
    program_run run(const std::string& answers) const { return run_without_terminal({answers, folder}); }
    // One of the commands with its options, in the folder, without a terminal.
    program_run run_program(const std::string& program, const std::string& options, const std::string& input = "") const
    {
        run_setup setup{input, folder};
        setup.program = program;
        setup.arguments = words_of(options);
        return run_without_terminal(setup);
    }
};

// Lines with their line ends.
inline std::vector<std::string> lines_of(const std::string& content)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < content.size();) {
        std::size_t end = content.find('\n', start);
        end = end == std::string::npos ? content.size() : end + 1;
        lines.push_back(content.substr(start, end - start));
        start = end;
    }
    return lines;
}

}  // namespace sdof_frf_test
