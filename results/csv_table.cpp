#include "results/csv_table.h"

namespace sdof_frf {

std::string csv_header()
{
    std::string header = "frequency_hz";
    for (const transfer_function_entry& function : transfer_function_entries)
        for (const char* part : {"_real", "_imag", "_magnitude", "_phase_deg"})
            header.append(",").append(function.name).append(part);
    return header;
}

}  // namespace sdof_frf
