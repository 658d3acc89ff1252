// Formats checked when the program is built: each case but the first must not compile.
#include "stream/print_formatted.h"

void print_case(sdof_frf::text_stream& stream)
{
#if FORMAT_CASE == 0
    sdof_frf::print_formatted(stream, " %12.6e %8.4g %s \n", 1.0, 2.0, "text");  // as the program writes them
#elif FORMAT_CASE == 1
    sdof_frf::print_formatted(stream, " m=%8.4g kg \n", "1");  // a text for a number
#elif FORMAT_CASE == 2
    sdof_frf::print_formatted(stream, "  %s \n", 1.0);  // a number for a text
#elif FORMAT_CASE == 3
    sdof_frf::print_formatted(stream, " %12.6e %12.6e \n", 1.0);  // a value missing
#elif FORMAT_CASE == 4
    sdof_frf::print_formatted(stream, " %12.6e \n", 1.0, 2.0);  // a value too many
#elif FORMAT_CASE == 5
    sdof_frf::print_formatted(stream, " %d \n", 1.0);  // a conversion the renderer does not know
#elif FORMAT_CASE == 6
    sdof_frf::print_formatted(stream, " %8.4g \n", 1);  // an integer is not a double
#endif
}
