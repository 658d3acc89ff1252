#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace sdof_frf {

// The seven transfer functions, in the fixed order of the files, the listing and the writes
// at each grid point.
enum class transfer_function {
    nd_compliance,
    compliance,
    dynamic_stiffness,
    mobility,
    mechanical_impedance,
    accelerance,
    apparent_mass,
};
inline constexpr int transfer_function_count = 7;

inline constexpr std::array<transfer_function, transfer_function_count> all_transfer_functions = {
    transfer_function::nd_compliance,        transfer_function::compliance,  transfer_function::dynamic_stiffness,
    transfer_function::mobility,             transfer_function::mechanical_impedance,
    transfer_function::accelerance,          transfer_function::apparent_mass,
};

constexpr std::size_t index_of(transfer_function function) { return static_cast<std::size_t>(function); }

// Each transfer function is written in two forms, to a file each: real and imaginary parts,
// and magnitude and phase.
enum class result_form { complex, magnitude_phase };

// What the program, the plot command and the tests need to know of a transfer function.
struct transfer_function_entry {
    std::string_view name;          // as in the file names
    std::string_view title;         // as people say it
    std::string_view metric_unit;   // of the magnitude, when the stiffness is in N/m
    std::string_view english_unit;  // of the magnitude, when the stiffness is in lbf/in
    const char* complex_file;
    const char* magnitude_phase_file;
};

inline constexpr std::array<transfer_function_entry, transfer_function_count> transfer_function_entries = {{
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

constexpr const transfer_function_entry& entry_of(transfer_function function)
{
    return transfer_function_entries[index_of(function)];
}

// The fourteen result files, numbered 1 to 14 in file order: each transfer function's complex
// file, then its magnitude-phase file. Only this header turns a slot into a function and a
// form, or into an index of an array of fourteen, and back.
inline constexpr int result_file_count = 2 * transfer_function_count;

struct output_slot {
    int number;  // 1 to 14
    friend constexpr bool operator==(output_slot, output_slot) = default;
};

constexpr output_slot slot_of(transfer_function function, result_form form)
{
    return {2 * static_cast<int>(function) + (form == result_form::complex ? 1 : 2)};
}

constexpr transfer_function function_in(output_slot slot) { return static_cast<transfer_function>((slot.number - 1) / 2); }

constexpr result_form form_in(output_slot slot)
{
    return slot.number % 2 == 1 ? result_form::complex : result_form::magnitude_phase;
}

// Where a slot's file stands in an array of fourteen, slot 1 first.
constexpr std::size_t index_of(output_slot slot) { return static_cast<std::size_t>(slot.number - 1); }

constexpr output_slot slot_at(std::size_t index) { return {static_cast<int>(index) + 1}; }

inline constexpr std::array<output_slot, result_file_count> all_output_slots = [] {
    std::array<output_slot, result_file_count> slots{};
    for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = slot_at(i);
    return slots;
}();

constexpr const char* result_file_name(output_slot slot)
{
    const transfer_function_entry& entry = entry_of(function_in(slot));
    return form_in(slot) == result_form::complex ? entry.complex_file : entry.magnitude_phase_file;
}

constexpr const char* result_file_name(transfer_function function, result_form form)
{
    return result_file_name(slot_of(function, form));
}

}  // namespace sdof_frf
