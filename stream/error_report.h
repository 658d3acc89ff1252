#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace sdof_frf {

// Where a command's messages go and how they look: standard error (any descriptor in a
// test), each line started by the command's name and ended by its line end.
struct error_channel {
    int descriptor;
    std::string_view command;   // "sdof_frf", "sdof_frf_plot", …
    std::string_view line_end;  // "\r\n" for sdof_frf, whose every line ends so; the platform's for the others
    // Where a message goes instead of the descriptor, when set: one run of a study keeps its
    // message for the study's table.
    std::string* captured = nullptr;
};

// One line, "<command>: " and the parts, written at once and whole.
void report_error(const error_channel& channel, std::initializer_list<std::string_view> parts);

// A failure of the system's, with its own words for `error` after the parts.
void report_system_error(const error_channel& channel, std::initializer_list<std::string_view> parts, int error);

void report_write_failure(const error_channel& channel, std::string_view name, int error);
// `detail`, when given, follows the system's reason (what the reason alone does not tell).
void report_open_failure(const error_channel& channel, std::string_view name, int error, std::string_view detail = {});

}  // namespace sdof_frf
