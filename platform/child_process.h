#pragma once

#include <string_view>

namespace sdof_frf {

// What became of a program run with text on its standard input.
struct child_process_outcome {
    int start_error;  // 0 when it ran; otherwise the system's error number and nothing ran
    bool succeeded;   // it took all of its input and exited with status 0
};

// Runs `program`, looked up on the search path, with `input` on its standard input; its
// standard output and error are the caller's. Waits for it to end.
child_process_outcome run_child_process(const char* program, std::string_view input);

}  // namespace sdof_frf
