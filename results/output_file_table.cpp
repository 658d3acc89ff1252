#include "results/output_file_table.h"

#include <cstring>

#include "platform/descriptor_io.h"
#include "platform/result_file.h"

namespace sdof_frf {

namespace {

void close_all(const int* descriptors, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) close_descriptor(descriptors[i]);
}

}  // namespace

bool open_output_files(output_file_table& table, std::string_view folder, const error_channel& errors)
{
    for (output_slot slot : all_output_slots) {
        output_file_entry& entry = output_file(table, slot);
        std::strcpy(entry.file_name, result_file_name(slot));
        entry.path = folder.empty() ? std::string(entry.file_name) : std::string(folder) + "/" + entry.file_name;
    }
    int descriptors[result_file_count];
    for (std::size_t i = 0; i < table.entries.size(); ++i) {
        const output_file_entry& entry = table.entries[i];
        result_file_opening opening = open_result_file(entry.path.c_str());
        if (opening.descriptor < 0) {
            report_open_failure(errors, entry.path, opening.error,
                                opening.is_fifo_without_reader ? " (a FIFO that no process is reading)" : "");
            close_all(descriptors, i);
            return false;
        }
        descriptors[i] = opening.descriptor;
    }
    for (std::size_t i = 0; i < table.entries.size(); ++i) {
        if (int error = empty_result_file(descriptors[i])) {
            report_system_error(errors, {"cannot empty ", table.entries[i].path, ": "}, error);
            close_all(descriptors, table.entries.size());
            return false;
        }
    }
    for (std::size_t i = 0; i < table.entries.size(); ++i) {
        output_file_entry& entry = table.entries[i];
        attach_stream(entry.stream, descriptors[i], entry.path.c_str(), false, errors);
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

void write_out_output_files_quietly(output_file_table& table)
{
    for (output_file_entry& entry : table.entries) stream_write_out_quietly(entry.stream);
}

}  // namespace sdof_frf
