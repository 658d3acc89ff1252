#pragma once

#include <initializer_list>
#include <string_view>

namespace sdof_frf {

// Where messages go: standard error in the program, any descriptor in a test.
struct error_channel {
    int descriptor;
};

// One line, "sdof_frf: " and the parts, ending in CR LF, written at once and whole.
void report_error(error_channel channel, std::initializer_list<std::string_view> parts);
void report_write_failure(error_channel channel, std::string_view name, int error);
// `detail`, when given, follows the system's reason (what the reason alone does not tell).
void report_open_failure(error_channel channel, std::string_view name, int error, std::string_view detail = {});

}  // namespace sdof_frf
