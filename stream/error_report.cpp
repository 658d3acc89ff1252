#include "stream/error_report.h"

#include <cstring>

#include "platform/descriptor_io.h"
#include "platform/system_reason.h"

namespace sdof_frf {

namespace {

// A message longer than this is cut; no message of ours comes near it.
constexpr std::size_t longest_message = 2048;

struct message_line {
    char text[longest_message];
    std::size_t length = 0;
    std::size_t room_kept;  // for the line end, which is never cut

    void append(std::string_view part)
    {
        std::size_t room = sizeof text - room_kept - length;
        std::size_t taken = part.size() < room ? part.size() : room;
        if (taken == 0) return;  // an empty part may have no bytes at all to point to
        std::memcpy(text + length, part.data(), taken);
        length += taken;
    }
};

void write_message(const error_channel& channel, std::initializer_list<std::string_view> parts,
                   std::string_view reason)
{
    message_line line{};
    line.room_kept = channel.line_end.size();
    line.append(channel.command);
    line.append(": ");
    for (std::string_view part : parts) line.append(part);
    line.append(reason);
    line.room_kept = 0;
    line.append(channel.line_end);
    if (channel.captured != nullptr) {
        channel.captured->append(line.text, line.length);
        return;
    }
    write_all(channel.descriptor, line.text, line.length);  // where standard error fails there is nobody to tell
}

}  // namespace

void report_error(const error_channel& channel, std::initializer_list<std::string_view> parts)
{
    write_message(channel, parts, {});
}

void report_system_error(const error_channel& channel, std::initializer_list<std::string_view> parts, int error)
{
    write_message(channel, parts, system_reason(error).text);
}

void report_write_failure(const error_channel& channel, std::string_view name, int error)
{
    report_error(channel,
                 {"cannot write to ", name, ": ", system_reason(error).text, "; what was not written is missing from it"});
}

void report_open_failure(const error_channel& channel, std::string_view name, int error, std::string_view detail)
{
    report_error(channel, {"cannot open ", name, " for writing: ", system_reason(error).text, detail});
}

}  // namespace sdof_frf
