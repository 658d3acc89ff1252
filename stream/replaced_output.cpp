/*
 * Writes output to a temporary file first and only afterwards puts it where the user named.
 * prepare_replaced_output checks the target and creates the temporary file. write_replaced_output,
 * or open_replaced_output with the caller's own writes, fills it. put_output_in_place then either
 * replaces the target with it or, for "-", copies it to standard output. discard_replaced_output
 * removes the temporary file; an empty writing_path marks that nothing is left to remove. Links
 * are followed to their end, so the file behind them is replaced, not the link.
 */
#include "stream/replaced_output.h"

#include <filesystem>

#include "platform/descriptor_io.h"
#include "platform/file_identity.h"
#include "platform/start_up_settings.h"
#include "platform/temporary_file.h"
#include "stream/message_text.h"

namespace sdof_frf {

namespace {

namespace fs = std::filesystem;

// Links followed to their end, as the system follows them.
constexpr int longest_link_chain = 40;

}  // namespace

// A relative target is read against the link's folder: a link out/a pointing to ../b gives
// out/../b. After 40 links, or when a link cannot be read, the place reached so far is returned.
std::string place_behind_links(const std::string& given)
{
    fs::path place = given;
    std::error_code error;
    for (int link = 0; link < longest_link_chain && fs::is_symlink(fs::symlink_status(place, error)); ++link) {
        const fs::path target = fs::read_symlink(place, error);
        if (error) break;
        place = target.is_absolute() ? target : place.parent_path() / target;
    }
    return place.string();
}

bool names_same_file(const std::string& a, const std::string& b)
{
    const file_identity first = identify_file(a), second = identify_file(b);
    // When either name exists, file identities are compared. When neither does, normalised paths
    // are compared, so two spellings of a file not yet written still match.
    if (first.exists || second.exists) return first == second;
    std::error_code error;
    auto normalised = [&error](const std::string& path) {
        return fs::weakly_canonical(fs::absolute(place_behind_links(path), error), error);
    };
    return normalised(a) == normalised(b);
}

int prepare_replaced_output(const std::string& given, std::string_view what, replaced_output& output,
                            const error_channel& errors)
{
    output.given = given;
    if (given != "-") {
        output.place = place_behind_links(given);
        std::error_code error;
        const fs::file_status status = fs::status(output.place, error);
        if (fs::is_directory(status)) {
            report_error(errors, {"cannot write ", what, " to ", shown_safely(given), ": it is a folder"});
            // 2 means the target itself can never take the output; 1, below, means the temporary
            // file could not be made.
            return 2;
        }
        if (fs::exists(status) && !fs::is_regular_file(status)) {
            report_error(errors, {"cannot write ", what, " to ", shown_safely(given),
                                  ": it is not a regular file (a device, a FIFO or a socket)"});
            return 2;
        }
    }
    // The finished bytes of standard output wait in the temporary folder.
    std::error_code error;
    // For a file, the temporary file is created beside the place behind the links; for "-", it
    // goes in the system's temporary folder.
    const std::string beside = given == "-" ? (fs::temp_directory_path(error) / "sdof_frf_output").string() : output.place;
    temporary_file writing = create_temporary_file_beside(beside);
    if (writing.path.empty()) {
        report_system_error(errors, {"cannot write ", what, " ", shown_safely(given), ": "}, writing.error);
        return 1;
    }
    output.writing_path = writing.path;
    return 0;
}

int open_replaced_output(const replaced_output& output, const error_channel& errors)
{
    file_opening opening = open_for_writing(output.writing_path.c_str());
    if (opening.descriptor < 0)
        report_system_error(errors, {"cannot write ", shown_safely(output.writing_path), ": "}, opening.error);
    return opening.descriptor;
}

bool write_replaced_output(replaced_output& output, std::string_view text, const error_channel& errors)
{
    const int descriptor = open_replaced_output(output, errors);
    if (descriptor < 0) {
        discard_replaced_output(output);
        return false;
    }
    // Both the write and the close are checked, and the write's error is reported in preference to
    // the close's.
    const int error = write_all(descriptor, text.data(), text.size());
    const int close_error = close_descriptor(descriptor);
    if (error != 0 || close_error != 0) {
        report_write_failure(errors, shown_safely(output.given), error != 0 ? error : close_error);
        discard_replaced_output(output);
        return false;
    }
    return true;
}

namespace {

// The finished bytes to standard output, block by block.
bool copy_to_standard_output(const std::string& path, int& error)
{
    file_opening opening = open_for_reading(path.c_str());
    if (opening.descriptor < 0) {
        error = opening.error;
        return false;
    }
    // The 64 KiB block lives on the stack.
    unsigned char block[65536];
    bool copied = true;
    for (;;) {
        long got = read_some(opening.descriptor, block, sizeof block, &error);
        if (got <= 0) {
            // A zero read ends the copy as success; a negative one leaves the read error in
            // `error`.
            copied = got == 0;
            break;
        }
        error = write_all(standard_output_descriptor, reinterpret_cast<const char*>(block), static_cast<std::size_t>(got));
        if (error != 0) {
            copied = false;
            break;
        }
    }
    close_descriptor(opening.descriptor);
    return copied;
}

}  // namespace

bool put_output_in_place(replaced_output& output, std::string_view what, const error_channel& errors)
{
    int error = 0;
    // Standard output has no file state; a default one stands for it.
    replaced_file_state state = output.given == "-" ? replaced_file_state{} : state_of_replaced_file(output.place);
    // When the target has gone but removed_earlier recorded a file there, that file's state is
    // used instead, with other_links cleared.
    if (!state.exists && output.removed_earlier.exists) {
        state = output.removed_earlier;
        state.other_links = false;
    }
    const bool placed = output.given == "-" ? copy_to_standard_output(output.writing_path, error)
                                            : (error = replace_file(output.writing_path, output.place, state)) == 0;
    // After a successful replace, the temporary file has become the target, so clearing
    // writing_path keeps the discard below from removing it. For "-", the copied temporary file is
    // removed.
    if (output.given != "-" && placed) output.writing_path.clear();
    discard_replaced_output(output);
    // The reader of standard output has gone: the command ends as a filter does, quietly.
    if (!placed && output.given == "-" && is_broken_pipe(error)) end_as_broken_pipe();
    if (!placed) {
        if (output.given == "-")
            report_system_error(errors, {"cannot write ", what, " to standard output: "}, error);
        else
            report_system_error(errors, {"cannot write ", what, " ", shown_safely(output.given), ": "}, error);
    }
    return placed;
}

void discard_replaced_output(replaced_output& output)
{
    // Calling it again does nothing, because the path is cleared after the first removal.
    if (!output.writing_path.empty()) remove_temporary_file(output.writing_path);
    output.writing_path.clear();
}

}  // namespace sdof_frf
