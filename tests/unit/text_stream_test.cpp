/*
 * Checks when a text_stream hands its text to the descriptor: a buffered stream only when a
 * character no longer fits, a write-through stream after each print. LF becomes CR LF in both.
 */
#include <string>

#include <gtest/gtest.h>

#include "stream/print_formatted.h"
#include "stream/text_stream.h"
#include "tests/support/test_support.h"

namespace {

using namespace sdof_frf;

TEST(text_stream, the_4097th_character_writes_out_the_4096_before_it_with_crlf)
{
    int file = memory_file("");
    text_stream stream;
    attach_stream(stream, file, "memory", false, sdof_frf_messages(-1));
    std::string block(4095, 'a');
    stream_put(stream, block.data(), block.size());
    // The LF is the 4096th character, counted before it becomes CR LF. The buffer is now exactly
    // full but nothing has been written.
    stream_put(stream, "\n", 1);
    EXPECT_EQ(descriptor_contents(file), "");  // full, but nothing more has arrived
    stream_put(stream, "b", 1);
    EXPECT_EQ(descriptor_contents(file), block + "\r\n");
    stream_write_out(stream);
    EXPECT_EQ(descriptor_contents(file), block + "\r\nb");
    close_file(file);
}

TEST(text_stream, a_write_through_stream_shows_each_print_at_once)
{
    int file = memory_file("");
    text_stream stream;
    attach_stream(stream, file, "memory", true, sdof_frf_messages(-1));
    // 8 is the length of "  name \n" as formatted, before the LF becomes CR LF.
    EXPECT_EQ(print_formatted(stream, "  %s \n", "name"), 8);
    EXPECT_EQ(descriptor_contents(file), "  name \r\n");
    close_file(file);
}

}  // namespace
