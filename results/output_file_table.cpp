#include "results/output_file_table.h"

#include <cstring>

#include "platform/descriptor_io.h"
#include "platform/result_file.h"
#include "platform/system_reason.h"
#include "text/print_formatted.h"

namespace sdof_frf {

namespace {

void close_all(const int* descriptors, int count)
{
    for (int i = 0; i < count; ++i) close_descriptor(descriptors[i]);
}

}  // namespace

bool open_output_files(output_file_table& table, std::string_view folder, error_channel errors)
{
    for (output_slot slot = 1; slot <= output_slot_count; ++slot) {
        output_file_entry& entry = output_file(table, slot);
        std::strcpy(entry.file_name, result_file_name(slot));
        entry.path = folder.empty() ? std::string(entry.file_name) : std::string(folder) + "/" + entry.file_name;
    }
    int descriptors[output_slot_count];
    for (int i = 0; i < output_slot_count; ++i) {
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
    for (int i = 0; i < output_slot_count; ++i) {
        if (int error = empty_result_file(descriptors[i])) {
            report_error(errors, {"cannot empty ", table.entries[i].path, ": ", system_reason(error).text});
            close_all(descriptors, output_slot_count);
            return false;
        }
    }
    for (int i = 0; i < output_slot_count; ++i) {
        output_file_entry& entry = table.entries[i];
        attach_stream(entry.stream, descriptors[i], entry.path.c_str(), false, errors);
    }
    table.first_value.valid = false;
    return true;
}

void list_output_files(const output_file_table& table, text_stream& output)
{
    print_formatted(output, "\n\n Output Files: \n\n");
    for (output_slot slot = 1; slot <= output_slot_count; slot += 2) {
        print_formatted(output, "  %s \n", table.entries[slot - 1].file_name);
        print_formatted(output, "  %s \n\n", table.entries[slot].file_name);
    }
    print_formatted(output, "\n (nd = non-dimensional) \n");
}

void close_output_files(output_file_table& table)
{
    for (output_file_entry& entry : table.entries) {
        text_stream& stream = entry.stream;
        if (stream.descriptor < 0) continue;
        stream_write_out(stream);
        int error = close_descriptor(stream.descriptor);
        if (error != 0 && stream.failure == 0) report_write_failure(stream.errors, stream.name, error);
        stream.descriptor = -1;
    }
}

void write_out_output_files_quietly(output_file_table& table)
{
    for (output_file_entry& entry : table.entries) stream_write_out_quietly(entry.stream);
}

}  // namespace sdof_frf
