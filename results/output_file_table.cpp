/*
 * Opens every chosen result file of a run as one step that either holds them all or leaves none
 * held. name_output_files fills each chosen slot's path and returns pointers into the table;
 * open_locked_outputs and then empty_locked_outputs run over those pointers, and a failure in
 * either abandons the whole set. Only after both succeed does attach_output_streams give each
 * descriptor to its entry's stream. close_output_files later hands the streams' text to the files
 * and closes them.
 */
#include "results/output_file_table.h"

#include "platform/descriptor_io.h"
#include "stream/message_text.h"

namespace sdof_frf {

namespace {

// Turns the outcome of opening one file into either its held file or one message that names the
// file, as shown_safely gives it, and the reason.
bool open_locked_output(locked_output& output, const error_channel& errors)
{
    result_file_opening opening = open_and_lock_result_file(output.path);
    const std::string shown = shown_safely(output.path);
    switch (opening.outcome) {
    case result_file_outcome::opened: output.file = opening.file; return true;
    case result_file_outcome::failed: report_open_failure(errors, shown, opening.error); return false;
    case result_file_outcome::fifo_without_reader:
        report_open_failure(errors, shown, opening.error, " (a FIFO that no process is reading)");
        return false;
    case result_file_outcome::held_by_another_run:
        report_error(errors, {"cannot open ", shown, " for writing: another sdof_frf run is writing it"});
        return false;
    case result_file_outcome::kept_changing:
        report_error(errors, {"cannot open ", shown, " for writing: another program kept removing or replacing it"});
        return false;
    }
    return false;
}

}  // namespace

bool open_locked_outputs(std::span<locked_output* const> outputs, const error_channel& errors)
{
    for (locked_output* output : outputs) {
        if (!open_locked_output(*output, errors)) {
            // The first failure abandons the whole span, outputs opened earlier included, so none
            // stays locked; later outputs are not tried.
            abandon_outputs(outputs);
            return false;
        }
    }
    return true;
}

bool empty_locked_outputs(std::span<locked_output* const> outputs, const error_channel& errors)
{
    for (locked_output* output : outputs) {
        // A nonzero result is an error number, reported after the file's name.
        if (int error = empty_result_file(output->file.descriptor)) {
            report_system_error(errors, {"cannot empty ", shown_safely(output->path), ": "}, error);
            abandon_outputs(outputs);
            return false;
        }
    }
    return true;
}

void abandon_outputs(std::span<locked_output* const> outputs)
{
    for (locked_output* output : outputs) release_result_file(output->file, true);
}

std::vector<locked_output*> name_output_files(output_file_table& table, std::string_view folder)
{
    std::vector<locked_output*> outputs;
    for (output_slot slot : all_output_slots) {
        // Slots are walked in file order, so the paths, and the writes that follow, keep catalogue
        // order; entries of functions not chosen keep their paths untouched.
        if (!table.functions.contains(function_in(slot))) continue;
        locked_output& output = output_file(table, slot).output;
        // Folder "out" and slot 1 give "out/nd_compliance_complex.out"; an empty folder gives the
        // bare name.
        output.path = folder.empty() ? std::string(result_file_name(slot))
                                     : std::string(folder).append("/").append(result_file_name(slot));
        outputs.push_back(&output);
    }
    return outputs;
}

void attach_output_streams(output_file_table& table, const error_channel& errors)
{
    for (output_slot slot : all_output_slots) {
        if (!table.functions.contains(function_in(slot))) continue;
        output_file_entry& entry = output_file(table, slot);
        // The stream takes the path's c_str, so the entry's path must stay unchanged and in place
        // while the stream uses it.
        attach_stream(entry.stream, entry.output.file.descriptor, entry.output.path.c_str(), false, errors);
    }
}

bool open_output_files(output_file_table& table, std::string_view folder, const error_channel& errors)
{
    const std::vector<locked_output*> outputs = name_output_files(table, folder);
    // Only with all of them open and locked are earlier results replaced.
    if (!open_locked_outputs(outputs, errors) || !empty_locked_outputs(outputs, errors)) return false;
    // Streams are attached only once every file is open and emptied, so none of them points at a
    // file that could still be abandoned.
    attach_output_streams(table, errors);
    return true;
}

bool close_output_files(output_file_table& table)
{
    // stream_close stays on the left of &&, so each stream is still closed after an earlier one
    // has failed.
    bool all_written = true;
    for (output_file_entry& entry : table.entries) {
        if (entry.stream.descriptor < 0) continue;
        // Closing also gives up the file's lock; the stream owns the descriptor from here.
        all_written = stream_close(entry.stream) && all_written;
        // The held file is reset so nothing later releases the descriptor the stream has just
        // closed.
        entry.output.file = held_result_file{};
    }
    return all_written;
}

}  // namespace sdof_frf
