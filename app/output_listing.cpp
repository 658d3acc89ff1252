#include "app/output_listing.h"

#include "stream/print_formatted.h"

namespace sdof_frf {

void list_output_files(const output_file_table& table, text_stream& output)
{
    print_text(output, "\n\n Output Files: \n\n");
    for (transfer_function function : all_transfer_functions) {
        print_formatted(output, "  %s \n", output_file(table, slot_of(function, result_form::complex)).file_name);
        print_formatted(output, "  %s \n\n",
                        output_file(table, slot_of(function, result_form::magnitude_phase)).file_name);
    }
    print_text(output, "\n (nd = non-dimensional) \n");
}

}  // namespace sdof_frf
