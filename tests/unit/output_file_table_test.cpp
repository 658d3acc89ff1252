#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "results/output_file_table.h"
#include "results/result_record.h"
#include "tests/support/test_support.h"

namespace {

using namespace sdof_frf;

TEST(output_file_table, opens_all_fourteen_in_the_given_folder_and_closing_writes_them_out)
{
    std::string folder = make_temporary_directory();
    int messages = memory_file("");
    output_file_table table{};
    ASSERT_TRUE(open_output_files(table, folder, {messages}));
    for (output_slot slot = 1; slot <= output_slot_count; ++slot) write_result_record(table, slot, slot, -0.0, 1e300);
    EXPECT_EQ(file_contents(folder + "/" + result_file_name(14)), "");  // still in the buffer
    close_output_files(table);
    for (output_slot slot = 1; slot <= output_slot_count; ++slot) {
        EXPECT_EQ(output_file(table, slot).stream.descriptor, -1);
        EXPECT_EQ(file_contents(folder + "/" + result_file_name(slot)).substr(14),
                  " 0.000000e+000 1.000000e+300 \r\n")
            << result_file_name(slot);
    }
    EXPECT_EQ(file_contents(folder + "/" + result_file_name(10)).substr(0, 14), " 1.000000e+001");
    EXPECT_EQ(descriptor_contents(messages), "");
    remove_directory(folder);
    close(messages);
}

TEST(output_file_table, a_folder_that_does_not_exist_is_named_in_the_message)
{
    int messages = memory_file("");
    output_file_table table{};
    EXPECT_FALSE(open_output_files(table, "/nonexistent/folder", {messages}));
    EXPECT_EQ(descriptor_contents(messages),
              "sdof_frf: cannot open /nonexistent/folder/nd_compliance_complex.out for writing: No such file or "
              "directory\r\n");
    close(messages);
}

TEST(output_file_table, the_listing_names_the_files_in_slot_order_in_pairs)
{
    std::string folder = make_temporary_directory();
    output_file_table table{};
    ASSERT_TRUE(open_output_files(table, folder, {-1}));
    int listing = memory_file("");
    text_stream output;
    attach_stream(output, listing, "standard output", false, {-1});
    list_output_files(table, output);
    stream_write_out(output);
    std::string expected = "\n\n Output Files: \n\n";
    for (const response_function_entry& function : response_functions)
        expected += std::string("  ") + function.complex_file + " \n  " + function.magnitude_phase_file + " \n\n";
    expected += "\n (nd = non-dimensional) \n";
    EXPECT_EQ(descriptor_contents(listing), crlf(expected));
    close_output_files(table);
    remove_directory(folder);
    close(listing);
}

}  // namespace
