/*
 * Checks print_formatted on a text_stream: the text of %e, %g and %s conversions with their
 * widths, LF turned into CR LF once written out, and a failing stream that returns -1 on each
 * print while its failure is reported only once.
 */
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "stream/print_formatted.h"
#include "tests/support/test_support.h"

namespace {

using namespace sdof_frf;

TEST(print_formatted, conversions_fields_and_a_refused_write_reported_on_the_stream_s_channel)
{
    int file = memory_file("");
    text_stream stream;
    attach_stream(stream, file, "memory", false, sdof_frf_messages(-1));
    // 28 counts the characters as formatted, with the LF as one byte; the file receives 29 once
    // the LF becomes CR LF.
    EXPECT_EQ(print_formatted(stream, " %12.6e|%8.4g|%s \n", -180.0, 0.05, "x"), 28);
    stream_write_out(stream);
    EXPECT_EQ(descriptor_contents(file), " -1.800000e+002|    0.05|x \r\n");
    close(file);

    int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    int messages = memory_file("");
    // The stream is write-through, so each print reaches /dev/full at once, and every write to it
    // fails with ENOSPC.
    attach_stream(stream, full, "/dev/full", true, sdof_frf_messages(messages));
    EXPECT_EQ(print_formatted(stream, "%s\n", "lost"), -1);
    EXPECT_EQ(print_formatted(stream, "%s\n", "lost again"), -1);
    EXPECT_EQ(stream.failure, ENOSPC);
    EXPECT_EQ(descriptor_contents(messages),
              "sdof_frf: cannot write to /dev/full: No space left on device; what was not written is missing from "
              "it\r\n");  // once, at the first failure
    close(full);
    close(messages);
}

}  // namespace
