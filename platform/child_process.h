#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace sdof_frf {

// What became of a program run with text on its standard input.
struct child_process_outcome {
    int start_error = 0;     // 0 when it ran; otherwise the system's error number and nothing ran
    bool succeeded = false;  // it took all of its input and exited with status 0
    std::string output;      // its standard output and error together, the first bytes of them
};

// Runs `program`, looked up on the search path, with `arguments` after its name, `input` on
// its standard input and the caller's environment with `settings` ("NAME=value") put in
// place. What it writes on its standard output and error is captured, never shown; the first
// `output_limit` bytes are kept.
// Waits for it to end. The caller ignores SIGPIPE (see ignore_broken_pipes), so that a program
// that stops reading early is a failed write, not the end of the caller.
child_process_outcome run_child_process(const char* program, std::initializer_list<const char*> arguments,
                                        std::string_view input, std::initializer_list<const char*> settings,
                                        std::size_t output_limit);

}  // namespace sdof_frf
