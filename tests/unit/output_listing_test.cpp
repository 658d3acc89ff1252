/*
 * Writes the output file listing to a stream attached to an in-memory file. The stream is then
 * flushed and its contents compared with the expected listing with CRLF line ends.
 */
#include <string>

#include <gtest/gtest.h>

#include "app/output_listing.h"
#include "tests/support/test_support.h"
#include "tests/support/transcript_texts.h"

namespace {

using namespace sdof_frf;

TEST(output_listing, names_the_files_in_slot_order_in_pairs)
{
    const int file = memory_file("");
    text_stream output;
    attach_stream(output, file, "standard output", false, sdof_frf_messages(-1));
    list_output_files(output);
    // The listing sits in the stream buffer until this write-out, so reading earlier would find
    // nothing.
    stream_write_out(output);
    EXPECT_EQ(descriptor_contents(file), crlf(listing));
    close_file(file);
}

}  // namespace
