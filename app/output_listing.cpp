/*
 * Prints the closing list of result files: for each force transfer function, in catalogue order,
 * the names of its complex and magnitude-phase files, then the legend.
 */
#include "app/output_listing.h"

#include "results/function_catalogue.h"
#include "stream/print_formatted.h"

namespace sdof_frf {

void list_output_files(text_stream& output)
{
    print_text(output, "\n\n Output Files: \n\n");
    for (transfer_function function : all_transfer_functions) {
        // Functions that are not force functions get no entry.
        if (!is_force_function(function)) continue;
        print_formatted(output, "  %s \n", result_file_name(function, result_form::complex));
        print_formatted(output, "  %s \n\n", result_file_name(function, result_form::magnitude_phase));
    }
    print_text(output, "\n (nd = non-dimensional) \n");
}

}  // namespace sdof_frf
