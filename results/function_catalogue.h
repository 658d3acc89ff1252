#pragma once

#include <array>
#include <string_view>

namespace sdof_frf {

// The seven response functions in their fixed order, with what the program, the plotting
// command and the tests need to know of each.
struct response_function_entry {
    std::string_view name;          // as in the file names
    std::string_view title;         // as people say it
    std::string_view metric_unit;   // of the magnitude, when the stiffness is in N/m
    std::string_view english_unit;  // of the magnitude, when the stiffness is in lbf/in
    const char* complex_file;
    const char* magnitude_phase_file;
};

inline constexpr int response_function_count = 7;

inline constexpr std::array<response_function_entry, response_function_count> response_functions = {{
    {"nd_compliance", "Non-dimensional compliance", "–", "–", "nd_compliance_complex.out",
     "nd_compliance_magnitude_phase.out"},
    {"compliance", "Compliance", "m/N", "in/lbf", "compliance_complex.out", "compliance_magnitude_phase.out"},
    {"dynamic_stiffness", "Dynamic stiffness", "N/m", "lbf/in", "dynamic_stiffness_complex.out",
     "dynamic_stiffness_magnitude_phase.out"},
    {"mobility", "Mobility", "(m/s)/N", "(in/s)/lbf", "mobility_complex.out", "mobility_magnitude_phase.out"},
    {"mechanical_impedance", "Mechanical impedance", "N/(m/s)", "lbf/(in/s)", "mechanical_impedance_complex.out",
     "mechanical_impedance_magnitude_phase.out"},
    {"accelerance", "Accelerance", "(m/s²)/N", "(in/s²)/lbf", "accelerance_complex.out",
     "accelerance_magnitude_phase.out"},
    {"apparent_mass", "Apparent mass", "N/(m/s²)", "lbf/(in/s²)", "apparent_mass_complex.out",
     "apparent_mass_magnitude_phase.out"},
}};

// Function k (1 to 7) has its complex file in slot 2k-1 and its magnitude-phase file in slot 2k.
inline constexpr int result_file_count = 2 * response_function_count;

constexpr const char* result_file_name(int slot)
{
    const response_function_entry& function = response_functions[(slot - 1) / 2];
    return slot % 2 == 1 ? function.complex_file : function.magnitude_phase_file;
}

}  // namespace sdof_frf
