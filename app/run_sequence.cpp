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

// What a signal that ends the process during the key wait writes out first, as process exit
// would: the console text still in standard output's buffer. The result files are complete
// and closed by then.
void write_out_quietly(void* output) { stream_write_out_quietly(*static_cast<text_stream*>(output)); }

}  // namespace

std::int32_t run_program(const run_surroundings& surroundings)
{
    text_stream& output = surroundings.output;
    print_banner(output);
    const system_parameters model = run_parameter_dialogue(surroundings.answers, output);
    // A grid without end or a file that cannot be opened stops before the first result line;
    // result files of an earlier run then stay as they were.
    output_file_table files{};
    const frequency_grid grid = stop_rule_grid(model, surroundings.errors);
    if (grid.point_count > 0 && open_output_files(files, surroundings.result_folder, surroundings.errors)) {
        run_frequency_sweep(model, grid, files);
        // Complete on disk, and free for the next run, before they are listed: whoever opens one
        // while the key is awaited finds all of it. A failure is reported as it happens.
        close_output_files(files);
        list_output_files(output);
    }
    print_text(output, "\n Press any key to exit");
    std::optional<std::int32_t> key = wait_for_key({write_out_quietly, &output});
    stream_write_out(output);
    return key.value_or(-1);
}

}  // namespace sdof_frf
