#pragma once

#include <cstdint>

#include "units/circle_constants.h"

namespace sdof_frf {

// The two unit systems: English (lbf, in, s; masses entered in lbm) and metric (N, m, s; kg).
// The codes are the dialogue's menu answers, stored as they were answered.
enum class units : std::int32_t { english = 1, metric = 2 };

// The exact factors between them, by definition of the inch and of the pound-force.
inline constexpr double metres_per_inch = 0.0254;
inline constexpr double newtons_per_pound_force = 4.4482216152605;

// A quantity's dimension as powers of length and force (time needs no factor between the two
// systems): compliance is length¹ force⁻¹, dynamic stiffness length⁻¹ force¹.
struct dimension {
    int length;
    int force;
};

// The factor that turns a value of this dimension in English units into metric ones:
// 0.0254^length × 4.4482216152605^force, multiplied out one factor at a time.
constexpr double metric_factor(dimension of)
{
    double factor = 1.0;
    for (int i = 0; i < of.length; ++i) factor *= metres_per_inch;
    for (int i = 0; i > of.length; --i) factor /= metres_per_inch;
    for (int i = 0; i < of.force; ++i) factor *= newtons_per_pound_force;
    for (int i = 0; i > of.force; --i) factor /= newtons_per_pound_force;
    return factor;
}

// The units a frequency may be given in: Hz, kHz, rad/s and revolutions per minute.
enum class frequency_unit { hz, khz, rad_s, rpm };

// A frequency in `unit` in hertz: times 1000, over 2π, over 60.
constexpr double in_hertz(double value, frequency_unit unit)
{
    switch (unit) {
    case frequency_unit::khz: return value * 1000.0;
    case frequency_unit::rad_s: return value / two_pi;
    case frequency_unit::rpm: return value / 60.0;
    case frequency_unit::hz: break;
    }
    return value;
}

// How a frequency's unit is written after a number.
constexpr const char* symbol_of(frequency_unit unit)
{
    switch (unit) {
    case frequency_unit::khz: return "kHz";
    case frequency_unit::rad_s: return "rad/s";
    case frequency_unit::rpm: return "rpm";
    case frequency_unit::hz: break;
    }
    return "Hz";
}

// A frequency in hertz in `unit`: the inverse of in_hertz.
constexpr double from_hertz(double value, frequency_unit unit)
{
    switch (unit) {
    case frequency_unit::khz: return value / 1000.0;
    case frequency_unit::rad_s: return value * two_pi;
    case frequency_unit::rpm: return value * 60.0;
    case frequency_unit::hz: break;
    }
    return value;
}

// Standard gravity, the g of accelerations given or written in g: 9.80665 m/s² by definition,
// 9.80665 / 0.0254 in/s² (386.0886; the English masses' 386 is sdof_frf's own rounder value).
inline constexpr double standard_gravity_metric = 9.80665;
inline constexpr double standard_gravity_english = standard_gravity_metric / metres_per_inch;

constexpr double standard_gravity(units system)
{
    return system == units::metric ? standard_gravity_metric : standard_gravity_english;
}

// The name of a unit system as the command lines and the run description spell it.
constexpr const char* name_of(units system) { return system == units::english ? "english" : "metric"; }

}  // namespace sdof_frf
