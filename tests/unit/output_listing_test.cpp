#include <string>

#include <gtest/gtest.h>

#include "app/output_listing.h"
#include "tests/support/test_support.h"

namespace {

using namespace sdof_frf;

TEST(output_listing, names_the_files_in_slot_order_in_pairs)
{
    std::string folder = make_temporary_directory();
    output_file_table table{};
    ASSERT_TRUE(open_output_files(table, folder, sdof_frf_messages(-1)));
    int listing = memory_file("");
    text_stream output;
    attach_stream(output, listing, "standard output", false, sdof_frf_messages(-1));
    list_output_files(table, output);
    stream_write_out(output);
    std::string expected = "\n\n Output Files: \n\n";
    for (const transfer_function_entry& function : transfer_function_entries)
        expected += std::string("  ") + function.complex_file + " \n  " + function.magnitude_phase_file + " \n\n";
    expected += "\n (nd = non-dimensional) \n";
    EXPECT_EQ(descriptor_contents(listing), crlf(expected));
    close_output_files(table);
    remove_directory(folder);
    close_file(listing);
}

}  // namespace
