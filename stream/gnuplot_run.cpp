#include "stream/gnuplot_run.h"

#include <cerrno>
#include <filesystem>

#include "platform/child_process.h"
#include "platform/system_reason.h"
#include "stream/message_text.h"

namespace sdof_frf {

namespace {

constexpr std::size_t kept_output = 65536;
constexpr const char* standard_input_path = "/dev/stdin";
constexpr const char* descriptor_folder = "/dev/fd";
constexpr std::size_t longest_reason = 200;

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string gnuplot_reason(std::string_view output)
{
    std::string_view first_line;
    while (!output.empty()) {
        std::size_t end = output.find('\n');
        std::string_view line = trimmed(output.substr(0, end));
        output = end == std::string_view::npos ? std::string_view() : output.substr(end + 1);
        // gnuplot places its messages as `"-" line 12: text`; a caret line points into the script.
        std::size_t at = line.find(" line ");
        std::size_t colon = at == std::string_view::npos ? at : line.find(": ", at);
        if (colon != std::string_view::npos) return shown_safely(trimmed(line.substr(colon + 2)).substr(0, longest_reason));
        if (first_line.empty() && !line.empty() && line != "^") first_line = line;
    }
    return shown_safely(first_line.substr(0, longest_reason));
}

bool run_gnuplot(const std::string& script, const error_channel& errors)
{
    // gnuplot reads the commands of its standard input a byte at a time (a system call each:
    // half a second for a megabyte of data blocks), but a script named as a file through a
    // buffer. The script still comes down the pipe, named by the path of the child's standard
    // input where the system has one (the link, and the folder of descriptors it leads into).
    std::error_code missing;
    const bool named = std::filesystem::exists(std::filesystem::symlink_status(standard_input_path, missing)) &&
                       std::filesystem::is_directory(descriptor_folder, missing);
    child_process_outcome outcome =
        named ? run_child_process("gnuplot", {standard_input_path}, script, {"LC_ALL=C.UTF-8"}, kept_output)
              : run_child_process("gnuplot", {}, script, {"LC_ALL=C.UTF-8"}, kept_output);
    if (outcome.start_error != 0) {
        report_error(errors, {"cannot run gnuplot: ", system_reason(outcome.start_error).text,
                              outcome.start_error == ENOENT ? " (install the gnuplot-nox package)" : ""});
        return false;
    }
    if (!outcome.succeeded) {
        std::string reason = gnuplot_reason(outcome.output);
        report_error(errors, {"gnuplot failed to draw the picture", reason.empty() ? "" : ": ", reason});
        return false;
    }
    return true;
}

}  // namespace sdof_frf
