#include "results/output_file_table.h"

#include <cstring>
#include <filesystem>

#include "platform/descriptor_io.h"
#include "platform/result_file.h"
#include "stream/message_text.h"

namespace sdof_frf {

bool open_locked_result_file(locked_result_file& file, const error_channel& errors)
{
    result_file_opening opening = open_result_file(file.path.c_str());
    if (opening.descriptor < 0) {
        report_open_failure(errors, shown_safely(file.path), opening.error,
                            opening.is_fifo_without_reader ? " (a FIFO that no process is reading)" : "");
        return false;
    }
    file.descriptor = opening.descriptor;
    file.created = opening.created;
    result_file_lock lock = lock_result_file(opening.descriptor);
    if (lock.outcome == lock_outcome::held_by_another_run) {
        report_error(errors, {"cannot open ", shown_safely(file.path), " for writing: another sdof_frf run is writing it"});
        give_back_result_file(file);
        return false;
    }
    if (lock.outcome == lock_outcome::failed) {
        report_system_error(errors, {"cannot lock ", shown_safely(file.path), ": "}, lock.error);
        give_back_result_file(file);
        return false;
    }
    return true;
}

bool empty_locked_result_file(const locked_result_file& file, const error_channel& errors)
{
    if (int error = empty_result_file(file.descriptor)) {
        report_system_error(errors, {"cannot empty ", shown_safely(file.path), ": "}, error);
        return false;
    }
    return true;
}

void give_back_result_file(locked_result_file& file)
{
    // Removed while still held, so that no other run can have taken it up meanwhile.
    std::error_code ignored;
    if (file.created) std::filesystem::remove(file.path, ignored);
    if (file.descriptor >= 0) close_descriptor(file.descriptor);
    file.descriptor = -1;
    file.created = false;
}

namespace {

void give_back_all(std::array<locked_result_file, result_file_count>& files)
{
    for (locked_result_file& file : files) give_back_result_file(file);
}

}  // namespace

bool open_output_files(output_file_table& table, std::string_view folder, const error_channel& errors)
{
    std::array<locked_result_file, result_file_count> files;
    for (output_slot slot : all_output_slots) {
        output_file_entry& entry = output_file(table, slot);
        std::strcpy(entry.file_name, result_file_name(slot));
        entry.path = folder.empty() ? std::string(entry.file_name) : std::string(folder) + "/" + entry.file_name;
        files[index_of(slot)].path = entry.path;
    }
    for (locked_result_file& file : files) {
        if (!open_locked_result_file(file, errors)) {
            give_back_all(files);
            return false;
        }
    }
    // Only now, with all fourteen open and locked, are earlier results replaced.
    for (const locked_result_file& file : files) {
        if (!empty_locked_result_file(file, errors)) {
            give_back_all(files);
            return false;
        }
    }
    for (std::size_t i = 0; i < table.entries.size(); ++i) {
        output_file_entry& entry = table.entries[i];
        attach_stream(entry.stream, files[i].descriptor, entry.path.c_str(), false, errors);
    }
    return true;
}

bool close_output_files(output_file_table& table)
{
    bool all_written = true;
    for (output_file_entry& entry : table.entries) {
        // Closing also gives up the file's lock.
        if (entry.stream.descriptor >= 0) all_written = stream_close(entry.stream) && all_written;
    }
    return all_written;
}

}  // namespace sdof_frf
