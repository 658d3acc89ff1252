#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "units/units.h"

namespace sdof_frf {

// The transfer functions, in the fixed order of the files, the listing, the CSV columns and the
// writes at each grid point: first the seven of a force on the mass (sdof_frf's), then the
// three of the base's motion.
enum class transfer_function {
    nd_compliance,
    compliance,
    dynamic_stiffness,
    mobility,
    mechanical_impedance,
    accelerance,
    apparent_mass,
    transmissibility,
    relative_motion,
    relative_displacement_per_base_acceleration,
};
inline constexpr int transfer_function_count = 10;
// sdof_frf's seven, the functions of a force on the mass: the first in the catalogue.
inline constexpr int force_function_count = 7;

inline constexpr std::array<transfer_function, transfer_function_count> all_transfer_functions = [] {
    std::array<transfer_function, transfer_function_count> functions{};
    for (int i = 0; i < transfer_function_count; ++i) functions[i] = static_cast<transfer_function>(i);
    return functions;
}();

constexpr std::size_t index_of(transfer_function function) { return static_cast<std::size_t>(function); }

constexpr bool is_force_function(transfer_function function) { return static_cast<int>(function) < force_function_count; }

// Which functions a run writes: each one's files and columns, in catalogue order whatever the
// order they were asked for in.
struct function_set {
    std::array<bool, transfer_function_count> has{};
    constexpr bool contains(transfer_function function) const { return has[index_of(function)]; }
    friend constexpr bool operator==(const function_set&, const function_set&) = default;
};

// sdof_frf's seven, and the default of sdof_frf_run.
inline constexpr function_set force_functions = [] {
    function_set set;
    for (transfer_function function : all_transfer_functions) set.has[index_of(function)] = is_force_function(function);
    return set;
}();

inline constexpr function_set every_function = [] {
    function_set set;
    set.has.fill(true);
    return set;
}();

// Each transfer function is written in two forms, to a file each: real and imaginary parts,
// and magnitude and phase.
enum class result_form { complex, magnitude_phase };

// What the program, the plot command and the tests need to know of a transfer function.
struct transfer_function_entry {
    std::string_view name;          // as in the file names and the CSV columns
    std::string_view title;         // as people say it
    std::string_view short_title;   // within 20 columns: an axis label of the universal file
    std::string_view metric_unit;   // of the magnitude, when the stiffness is in N/m
    std::string_view english_unit;  // of the magnitude, when the stiffness is in lbf/in
    dimension of;                   // of the magnitude, for converting between the two
};

// A unit that is the same in both systems (a ratio, seconds squared) is worth naming even where
// the system is not known; the non-dimensional compliance's "–" is not.
constexpr bool unit_needs_no_system(const transfer_function_entry& function)
{
    return function.metric_unit == function.english_unit && function.metric_unit != "–";
}

inline constexpr std::array<transfer_function_entry, transfer_function_count> transfer_function_entries = {{
    {"nd_compliance", "Non-dimensional compliance", "ND compliance", "–", "–", {0, 0}},
    {"compliance", "Compliance", "Compliance", "m/N", "in/lbf", {1, -1}},
    {"dynamic_stiffness", "Dynamic stiffness", "Dynamic stiffness", "N/m", "lbf/in", {-1, 1}},
    {"mobility", "Mobility", "Mobility", "(m/s)/N", "(in/s)/lbf", {1, -1}},
    {"mechanical_impedance", "Mechanical impedance", "Mechanical impedance", "N/(m/s)", "lbf/(in/s)", {-1, 1}},
    {"accelerance", "Accelerance", "Accelerance", "(m/s²)/N", "(in/s²)/lbf", {1, -1}},
    {"apparent_mass", "Apparent mass", "Apparent mass", "N/(m/s²)", "lbf/(in/s²)", {-1, 1}},
    {"transmissibility", "Transmissibility", "Transmissibility", "ratio", "ratio", {0, 0}},
    {"relative_motion", "Relative motion", "Relative motion", "ratio", "ratio", {0, 0}},
    {"relative_displacement_per_base_acceleration", "Rel. displacement / base accel.", "Rel. disp./base acc.", "s²", "s²", {0, 0}},
}};

constexpr const transfer_function_entry& entry_of(transfer_function function)
{
    return transfer_function_entries[index_of(function)];
}

// The function whose name is `name`; false when none has it.
constexpr bool function_named(std::string_view name, transfer_function& function)
{
    for (transfer_function each : all_transfer_functions) {
        if (entry_of(each).name == name) {
            function = each;
            return true;
        }
    }
    return false;
}

// The result files, numbered from 1 in file order: each transfer function's complex file, then
// its magnitude-phase file. Only this header turns a slot into a function and a form, or into
// an index of an array of files, and back.
inline constexpr int result_file_count = 2 * transfer_function_count;

struct output_slot {
    int number;  // 1 to result_file_count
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

// Where a slot's file stands in an array of result files, slot 1 first.
constexpr std::size_t index_of(output_slot slot) { return static_cast<std::size_t>(slot.number - 1); }

constexpr output_slot slot_at(std::size_t index) { return {static_cast<int>(index) + 1}; }

inline constexpr std::array<output_slot, result_file_count> all_output_slots = [] {
    std::array<output_slot, result_file_count> slots{};
    for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = slot_at(i);
    return slots;
}();

// A file name, made from the function's name when the program is built.
struct file_name_text {
    char text[72];
    constexpr const char* c_str() const { return text; }
};

constexpr std::string_view suffix_of(result_form form)
{
    return form == result_form::complex ? "_complex.out" : "_magnitude_phase.out";
}

// "<name>_complex.out" and "<name>_magnitude_phase.out", in slot order.
inline constexpr std::array<file_name_text, result_file_count> result_file_names = [] {
    std::array<file_name_text, result_file_count> names{};
    for (output_slot slot : all_output_slots) {
        const std::string_view name = entry_of(function_in(slot)).name, suffix = suffix_of(form_in(slot));
        char* out = names[index_of(slot)].text;
        for (char c : name) *out++ = c;
        for (char c : suffix) *out++ = c;
        *out = '\0';
    }
    return names;
}();

constexpr const char* result_file_name(output_slot slot) { return result_file_names[index_of(slot)].c_str(); }

constexpr const char* result_file_name(transfer_function function, result_form form)
{
    return result_file_name(slot_of(function, form));
}

static_assert(std::string_view(result_file_name(output_slot{10})) == "mechanical_impedance_magnitude_phase.out");
static_assert(std::string_view(result_file_name(output_slot{result_file_count})) ==
              "relative_displacement_per_base_acceleration_magnitude_phase.out");

// sdof_frf's fourteen files: those of the force functions, the first in file order.
inline constexpr int force_file_count = 2 * force_function_count;
inline constexpr std::array<output_slot, force_file_count> force_output_slots = [] {
    std::array<output_slot, force_file_count> slots{};
    for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = slot_at(i);
    return slots;
}();

}  // namespace sdof_frf
