#include <string>

#include <gtest/gtest.h>

#include "app/output_listing.h"
#include "tests/support/test_support.h"

namespace {

using namespace sdof_frf;

TEST(output_listing, names_the_files_in_slot_order_in_pairs)
{
    int listing = memory_file("");
    text_stream output;
    attach_stream(output, listing, "standard output", false, sdof_frf_messages(-1));
    list_output_files(output);
    stream_write_out(output);
    const std::string expected =
        "\n\n Output Files: \n\n"
        "  nd_compliance_complex.out \n  nd_compliance_magnitude_phase.out \n\n"
        "  compliance_complex.out \n  compliance_magnitude_phase.out \n\n"
        "  dynamic_stiffness_complex.out \n  dynamic_stiffness_magnitude_phase.out \n\n"
        "  mobility_complex.out \n  mobility_magnitude_phase.out \n\n"
        "  mechanical_impedance_complex.out \n  mechanical_impedance_magnitude_phase.out \n\n"
        "  accelerance_complex.out \n  accelerance_magnitude_phase.out \n\n"
        "  apparent_mass_complex.out \n  apparent_mass_magnitude_phase.out \n\n"
        "\n (nd = non-dimensional) \n";
    EXPECT_EQ(descriptor_contents(listing), crlf(expected));
    close_file(listing);
}

}  // namespace
