#pragma once

#include <array>
#include <string_view>

#include "units/units.h"

namespace sdof_frf {

// What drives the system in a run that states an excitation: a harmonic force on the mass, a
// rotating unbalance (a force U·ω²), or the base's harmonic acceleration or displacement.
enum class excitation_kind { force, unbalance, base_acceleration, base_displacement };

// The quantities a response is of: each has its unit in either system.
enum class physical_quantity { displacement, velocity, acceleration, force };

// The responses written for an excitation: four for each kind, in the order of the CSV's column
// groups, the universal file's records and the description.
enum class response_quantity {
    displacement,
    velocity,
    acceleration,
    transmitted_force,
    absolute_displacement,
    absolute_acceleration,
    relative_displacement,
};
inline constexpr int responses_per_excitation = 4;

struct response_entry {
    std::string_view name;         // the CSV's column groups, the description, the plot's panels
    std::string_view title;        // as people say it
    std::string_view short_title;  // within 20 columns: an axis label of the universal file
    physical_quantity quantity;
};

inline constexpr std::array<response_entry, 7> response_entries = {{
    {"displacement", "Displacement", "Displacement", physical_quantity::displacement},
    {"velocity", "Velocity", "Velocity", physical_quantity::velocity},
    {"acceleration", "Acceleration", "Acceleration", physical_quantity::acceleration},
    {"transmitted_force", "Transmitted force", "Transmitted force", physical_quantity::force},
    {"absolute_displacement", "Absolute displacement", "Absolute displ.", physical_quantity::displacement},
    {"absolute_acceleration", "Absolute acceleration", "Absolute accel.", physical_quantity::acceleration},
    {"relative_displacement", "Relative displacement", "Relative displ.", physical_quantity::displacement},
}};

constexpr const response_entry& entry_of(response_quantity response)
{
    return response_entries[static_cast<std::size_t>(response)];
}

// The responses of a force or an unbalance: the mass's motion and the force through the mount;
// of the base's motion: the mass's absolute motion, the mount's deflection and its force.
constexpr std::array<response_quantity, responses_per_excitation> responses_of(excitation_kind kind)
{
    if (kind == excitation_kind::force || kind == excitation_kind::unbalance)
        return {response_quantity::displacement, response_quantity::velocity, response_quantity::acceleration,
                response_quantity::transmitted_force};
    return {response_quantity::absolute_displacement, response_quantity::absolute_acceleration,
            response_quantity::relative_displacement, response_quantity::transmitted_force};
}

// The excitations by the options that state them, and what their amplitudes are.
struct excitation_entry {
    std::string_view option;  // "--force-amplitude", …
    std::string_view name;    // in the description
    std::string_view metric_unit;
    std::string_view english_unit;
};

inline constexpr std::array<excitation_entry, 4> excitation_entries = {{
    {"--force-amplitude", "force", "N", "lbf"},
    {"--unbalance", "unbalance", "kg·m", "lbm·in"},
    {"--base-acceleration", "base_acceleration", "m/s²", "in/s²"},
    {"--base-displacement", "base_displacement", "m", "in"},
}};

constexpr const excitation_entry& entry_of(excitation_kind kind) { return excitation_entries[static_cast<std::size_t>(kind)]; }

// A quantity's unit: accelerations in g where the run asks for g.
constexpr std::string_view unit_of(physical_quantity quantity, units system, bool acceleration_in_g)
{
    const bool metric = system == units::metric;
    switch (quantity) {
    case physical_quantity::displacement: return metric ? "m" : "in";
    case physical_quantity::velocity: return metric ? "m/s" : "in/s";
    case physical_quantity::acceleration: return acceleration_in_g ? "g" : metric ? "m/s²" : "in/s²";
    case physical_quantity::force: return metric ? "N" : "lbf";
    }
    return "";
}

// The unit an excitation's amplitude is given in.
constexpr std::string_view amplitude_unit_of(excitation_kind kind, units system, bool acceleration_in_g)
{
    if (kind == excitation_kind::base_acceleration && acceleration_in_g) return "g";
    return system == units::metric ? entry_of(kind).metric_unit : entry_of(kind).english_unit;
}

}  // namespace sdof_frf
