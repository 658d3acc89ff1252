#include "results/output_file_table.h"

#include <cstring>
#include <filesystem>

#include "platform/descriptor_io.h"
#include "platform/result_file.h"

namespace sdof_frf {

namespace {

// The files opened so far, and which of them this run made.
struct opened_files {
    int descriptors[result_file_count];
    bool created[result_file_count];
    std::size_t count = 0;
};

// A run that stops before its sweep leaves the folder as it found it: the files it made are
// removed (while still held, so no other run can have taken them up), the others closed as
// they were.
void give_back(const output_file_table& table, opened_files& opened)
{
    for (std::size_t i = 0; i < opened.count; ++i) {
        std::error_code ignored;
        if (opened.created[i]) std::filesystem::remove(table.entries[i].path, ignored);
        close_descriptor(opened.descriptors[i]);
    }
    opened.count = 0;
}

// Opens and locks the file of entry `i`; false after a message.
bool open_and_lock(const output_file_entry& entry, opened_files& opened, const error_channel& errors)
{
    result_file_opening opening = open_result_file(entry.path.c_str());
    if (opening.descriptor < 0) {
        report_open_failure(errors, entry.path, opening.error,
                            opening.is_fifo_without_reader ? " (a FIFO that no process is reading)" : "");
        return false;
    }
    opened.descriptors[opened.count] = opening.descriptor;
    opened.created[opened.count] = opening.created;
    ++opened.count;
    result_file_lock lock = lock_result_file(opening.descriptor);
    if (lock.outcome == lock_outcome::held_by_another_run) {
        report_error(errors, {"cannot open ", entry.path, " for writing: another sdof_frf run is writing it"});
        return false;
    }
    if (lock.outcome == lock_outcome::failed) {
        report_system_error(errors, {"cannot lock ", entry.path, ": "}, lock.error);
        return false;
    }
    return true;
}

}  // namespace

bool open_output_files(output_file_table& table, std::string_view folder, const error_channel& errors)
{
    for (output_slot slot : all_output_slots) {
        output_file_entry& entry = output_file(table, slot);
        std::strcpy(entry.file_name, result_file_name(slot));
        entry.path = folder.empty() ? std::string(entry.file_name) : std::string(folder) + "/" + entry.file_name;
    }
    opened_files opened;
    for (const output_file_entry& entry : table.entries) {
        if (!open_and_lock(entry, opened, errors)) {
            give_back(table, opened);
            return false;
        }
    }
    // Only now, with all fourteen open and locked, are earlier results replaced.
    for (std::size_t i = 0; i < table.entries.size(); ++i) {
        if (int error = empty_result_file(opened.descriptors[i])) {
            report_system_error(errors, {"cannot empty ", table.entries[i].path, ": "}, error);
            give_back(table, opened);
            return false;
        }
    }
    for (std::size_t i = 0; i < table.entries.size(); ++i) {
        output_file_entry& entry = table.entries[i];
        attach_stream(entry.stream, opened.descriptors[i], entry.path.c_str(), false, errors);
    }
    return true;
}

bool close_output_files(output_file_table& table)
{
    bool all_written = true;
    for (output_file_entry& entry : table.entries) {
        text_stream& stream = entry.stream;
        if (stream.descriptor < 0) continue;
        stream_write_out(stream);
        // Closing also gives up the file's lock.
        int error = close_descriptor(stream.descriptor);
        if (error != 0 && stream.failure == 0) {
            stream.failure = error;
            report_write_failure(stream.errors, stream.name, error);
        }
        all_written = all_written && stream.failure == 0;
        stream.descriptor = -1;
    }
    return all_written;
}

}  // namespace sdof_frf
