#include "app/run_sequence.h"

#include "app/output_listing.h"
#include "model/parameter_dialogue.h"
#include "platform/key_wait.h"
#include "response/frequency_grid.h"
#include "response/frequency_sweep.h"
#include "results/output_file_table.h"
#include "stream/print_formatted.h"

namespace sdof_frf {

namespace {

void print_banner(text_stream& output)
{
    // The program's own title line, whatever version a package of it carries.
    print_text(output, "\n\n sdof_frf   version 1.1   July 27, 2005 \n");
    print_text(output, "\n by the sdof_frf developers \n");
    print_text(output, "\n This program generates a set of transfer functions ");
    print_text(output, "\n for a single-degree-of-freedom system subjected to ");
    print_text(output, "\n an excitation force.\n");
}

// What still sits in buffers while the closing key is awaited.
struct unwritten_text {
    text_stream& output;
    output_file_table& files;
};

// What process exit would do for the streams, standard output first, when a signal ends the
// process during the key wait.
void write_out_quietly(void* context)
{
    unwritten_text& unwritten = *static_cast<unwritten_text*>(context);
    stream_write_out_quietly(unwritten.output);
    write_out_output_files_quietly(unwritten.files);
}

}  // namespace

std::int32_t run_program(const run_surroundings& surroundings)
{
    text_stream& output = surroundings.output;
    print_banner(output);
    const system_parameters model = run_parameter_dialogue(surroundings.answers, output);
    // A grid without end or a file that cannot be opened stops before the first result line;
    // result files of an earlier run then stay as they were.
    output_file_table files{};
    const std::int64_t point_count = check_frequency_grid(model, surroundings.errors);
    if (point_count > 0 && open_output_files(files, surroundings.result_folder, surroundings.errors)) {
        run_frequency_sweep(model, point_count, files);
        list_output_files(files, output);
    }
    print_text(output, "\n Press any key to exit");
    unwritten_text unwritten{output, files};
    std::optional<std::int32_t> key = wait_for_key({write_out_quietly, &unwritten});
    stream_write_out(output);
    close_output_files(files);
    return key.value_or(-1);
}

}  // namespace sdof_frf
