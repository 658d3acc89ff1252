#include "plot/run_relations.h"

#include <cmath>

#include "units/circle_constants.h"

namespace sdof_frf {

namespace {

using complex = std::complex<double>;

constexpr double relation_tolerance = 2e-6;
constexpr double four_value_tolerance = 2e-6 + 1e-11;
// Where a valid run's own arithmetic is surely accurate (see run_relations).
constexpr double smallest_checked = 1e-30, largest_checked = 1e30;


bool is_ordinary(double magnitude) { return magnitude >= smallest_checked && magnitude <= largest_checked; }

// Squares, not moduli: no square root at every value of every line, and within the ordinary
// range the squares stay far from the ends of the doubles.
bool is_ordinary(complex value)
{
    const double norm = std::norm(value);
    return std::isfinite(value.real()) && std::isfinite(value.imag()) &&
           norm >= smallest_checked * smallest_checked && norm <= largest_checked * largest_checked;
}

bool is_special(complex value) { return !std::isfinite(value.real()) || !std::isfinite(value.imag()); }

bool agree(complex value, complex expected, double tolerance)
{
    return std::norm(value - expected) <= tolerance * tolerance * std::norm(expected);
}

complex complex_of(const result_point& point, transfer_function function)
{
    const transfer_value& value = point.values[index_of(function)];
    return {value.real, value.imag};
}

// An inverse pair, a product of 1: where one side is NaN or infinite the other is no
// ordinary value (a zero, a NaN or an infinity stand with it in a valid run).
bool inverses_agree(complex a, complex b)
{
    if (is_ordinary(a) && is_ordinary(b)) return agree(a * b, 1.0, relation_tolerance);
    return !(is_special(a) && is_ordinary(b)) && !(is_special(b) && is_ordinary(a));
}

// The complex file and the magnitude-phase file of one function: the same value, lag positive.
bool forms_agree(const result_point& point, transfer_function function)
{
    const complex value = complex_of(point, function);
    const double magnitude = point.values[index_of(function)].magnitude, phase = point.values[index_of(function)].phase;
    if (std::isnan(value.real()) || std::isnan(value.imag()) || std::isnan(magnitude))
        return std::isnan(magnitude) && (std::isnan(value.real()) || std::isnan(value.imag()));
    if (!is_ordinary(value) || !is_ordinary(magnitude) || !std::isfinite(phase)) return true;
    const double angle = -phase * (pi / 180.0);
    return agree({magnitude * std::cos(angle), magnitude * std::sin(angle)}, value, relation_tolerance);
}

broken_relation pair(transfer_function first, transfer_function second)
{
    return {slot_of(first, result_form::complex), slot_of(second, result_form::complex)};
}

}  // namespace

std::optional<broken_relation> check_run_relations(const result_point& point,
                                                   const std::array<bool, transfer_function_count>& present,
                                                   run_relations& relations)
{
    for (transfer_function function : all_transfer_functions)
        if (present[index_of(function)] && !forms_agree(point, function))
            return broken_relation{slot_of(function, result_form::complex), slot_of(function, result_form::magnitude_phase)};

    using enum transfer_function;
    // The relations between functions bind the seven together; a run that wrote fewer is held to
    // the forms of each.
    for (transfer_function function : all_transfer_functions)
        if (is_force_function(function) && !present[index_of(function)]) return std::nullopt;
    const complex nd = complex_of(point, nd_compliance), c = complex_of(point, compliance),
                  k = complex_of(point, dynamic_stiffness), mobility_value = complex_of(point, mobility),
                  impedance = complex_of(point, mechanical_impedance), a = complex_of(point, accelerance),
                  apparent = complex_of(point, apparent_mass);
    // With an ordinary frequency and non-dimensional compliance, the run's own terms (ωn², the
    // gains, the norms) are far from the ends of the double range wherever a function's value is
    // ordinary too: its arithmetic lost nothing there.
    if (!is_ordinary(point.frequency) || !is_ordinary(nd)) return std::nullopt;
    if (!inverses_agree(c, k)) return pair(compliance, dynamic_stiffness);
    if (!inverses_agree(mobility_value, impedance)) return pair(mobility, mechanical_impedance);
    if (!inverses_agree(a, apparent)) return pair(accelerance, apparent_mass);
    const complex i_omega{0.0, 2.0 * pi * point.frequency};
    if (is_ordinary(c) && is_ordinary(mobility_value) && !agree(mobility_value, i_omega * c, relation_tolerance))
        return pair(mobility, compliance);
    if (is_ordinary(mobility_value) && is_ordinary(a) && !agree(a, i_omega * mobility_value, relation_tolerance))
        return pair(accelerance, mobility);
    if (is_ordinary(c)) {
        const complex stiffness = nd / c;
        if (!relations.has_static_stiffness) {
            relations.static_stiffness = stiffness;
            relations.has_static_stiffness = true;
        } else if (!agree(stiffness, relations.static_stiffness, four_value_tolerance)) {
            return pair(nd_compliance, compliance);
        }
    }
    return std::nullopt;
}

}  // namespace sdof_frf
