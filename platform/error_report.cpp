/*
 * Builds each message in a fixed stack buffer and sends it with a single write_all call, so that
 * the line is written at once. The two failure reporters only arrange their parts around the
 * system's reason for the error.
 */
#include "platform/error_report.h"

#include <cstring>

#include "platform/descriptor_io.h"
#include "platform/system_reason.h"

namespace sdof_frf {

void report_error(error_channel channel, std::initializer_list<std::string_view> parts)
{
    char line[1024];
    std::size_t length = 0;
    auto append = [&](std::string_view text) {
        // Two bytes are always held back for the CR LF, so length never passes 1022. Parts that
        // would run past that are cut short rather than overflowing the buffer.
        std::size_t room = sizeof line - 2 - length;
        std::size_t taken = text.size() < room ? text.size() : room;
        std::memcpy(line + length, text.data(), taken);
        length += taken;
    };
    append("sdof_frf: ");
    for (std::string_view part : parts) append(part);
    line[length++] = '\r';
    line[length++] = '\n';
    write_all(channel.descriptor, line, length);  // where standard error fails there is nobody to tell
}

void report_write_failure(error_channel channel, std::string_view name, int error)
{
    report_error(channel,
                 {"cannot write to ", name, ": ", system_reason(error).text, "; what was not written is missing from it"});
}

void report_open_failure(error_channel channel, std::string_view name, int error, std::string_view detail)
{
    report_error(channel, {"cannot open ", name, " for writing: ", system_reason(error).text, detail});
}

}  // namespace sdof_frf
