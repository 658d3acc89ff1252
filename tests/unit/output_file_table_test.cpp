/*
 * Checks that the output file table creates each result file in a given folder and keeps each
 * write in a buffer until close_output_files puts it out and marks the descriptor -1. It also
 * checks that a failed open names the full path and the system error text in a CRLF-ended message.
 * The last test confirms that slot numbers, transfer functions, result forms, table indices and
 * file names correspond one to one, numbered from 1 in function order with the complex form before
 * the magnitude-phase form.
 */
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
    ASSERT_TRUE(open_output_files(table, folder, sdof_frf_messages(messages)));
    for (output_slot slot : force_output_slots)
        write_result_record(table, slot, make_result_line_lead(slot.number), -0.0, 1e300);
    // The file is still empty before closing, which shows the records are held in the stream
    // buffer.
    EXPECT_EQ(file_contents(folder + "/" + result_file_name(force_output_slots.back())), "");  // still in the buffer
    EXPECT_TRUE(close_output_files(table));
    for (output_slot slot : force_output_slots) {
        EXPECT_EQ(output_file(table, slot).stream.descriptor, -1);
        // The first 14 characters are the line lead, which the check below shows is the slot
        // number in e-style.
        EXPECT_EQ(file_contents(folder + "/" + result_file_name(slot)).substr(14),
                  " 0.000000e+000 1.000000e+300 \r\n")
            << result_file_name(slot);
    }
    EXPECT_EQ(file_contents(folder + "/" + result_file_name(output_slot{10})).substr(0, 14), " 1.000000e+001");
    // A successful open and close write nothing to the message file.
    EXPECT_EQ(descriptor_contents(messages), "");
    remove_directory(folder);
    close(messages);
}

TEST(output_file_table, a_folder_that_does_not_exist_is_named_in_the_message)
{
    int messages = memory_file("");
    output_file_table table{};
    // The first file opened, slot 1, is the one the message names.
    EXPECT_FALSE(open_output_files(table, "/nonexistent/folder", sdof_frf_messages(messages)));
    EXPECT_EQ(descriptor_contents(messages),
              "sdof_frf: cannot open /nonexistent/folder/nd_compliance_complex.out for writing: No such file or "
              "directory\r\n");
    close(messages);
}

TEST(result_files, slots_functions_and_forms_map_one_to_one_in_file_order)
{
    // Numbers run from 1, so function i's complex slot is 2i - 1 and its magnitude-phase slot is
    // 2i.
    int number = 0;
    for (transfer_function function : all_transfer_functions) {
        for (result_form form : {result_form::complex, result_form::magnitude_phase}) {
            const output_slot slot = slot_of(function, form);
            EXPECT_EQ(slot.number, ++number);
            EXPECT_EQ(function_in(slot), function);
            EXPECT_EQ(form_in(slot), form);
            EXPECT_EQ(all_output_slots[index_of(slot)], slot);
            const std::string suffix = form == result_form::complex ? "_complex.out" : "_magnitude_phase.out";
            EXPECT_EQ(result_file_name(slot), std::string(entry_of(function).name) + suffix);
        }
    }
    EXPECT_EQ(number, result_file_count);
}

}  // namespace
