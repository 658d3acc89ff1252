/*
 * Renders a run's characteristic points in two forms: a text listing, and a JSON object appended
 * to a larger document. Both walk the same characteristic_points: each function's peak or minimum
 * and its half-power band, the transmissibility's unity frequency and isolation points, and the
 * largest value of each response. The text drops parts that are absent and gives numbers to seven
 * digits with their units. The JSON keeps every key and puts a NaN where a value is absent.
 */
#include "run_command/characteristic_report.h"

#include <limits>

#include "text/json_text.h"
#include "text/message_number.h"

namespace sdof_frf {

namespace {

constexpr double none = std::numeric_limits<double>::quiet_NaN();  // written as null

// Gives a blank and the magnitude's unit in the run's system, or nothing for the "–" of the
// non-dimensional compliance and for "ratio". Compliance in metric gives " m/N"; transmissibility
// gives "".
std::string unit_of(transfer_function function, units unit_system)
{
    const transfer_function_entry& entry = entry_of(function);
    const std::string_view unit = unit_system == units::metric ? entry.metric_unit : entry.english_unit;
    std::string shown;
    if (unit != "–" && unit != "ratio") shown.append(" ").append(unit);
    return shown;
}

// Seven digits, the count of the result files' values (d.dddddd).
std::string number(double value) { return text_with_digits(value, 7); }

void add_number(std::string& json, std::string_view key, double value)
{
    append_json_key(json, key);
    append_json_number(json, value);
}

}  // namespace

std::string characteristic_points_text(const characteristic_points& points, units unit_system, frequency_unit asked_in)
{
    std::string text = "characteristic points:\n";
    for (const function_points& each : points.functions) {
        text += "  " + std::string(entry_of(each.function).name) + ": ";
        // is_minimum picks the wording, so a function judged by its minimum reads "no minimum (it
        // falls or rises throughout)".
        if (!each.peak) {
            text += std::string(each.is_minimum ? "no minimum" : "no peak") + " (it " +
                    (each.is_minimum ? "falls or rises" : "rises or falls") + " throughout)";
        } else {
            text += std::string(each.is_minimum ? "minimum " : "peak ") + number(each.peak->value) +
                    unit_of(each.function, unit_system) + " at " + number(each.peak->frequency_hz) + " Hz";
        }
        if (each.half_power) {
            const half_power_points& half = *each.half_power;
            // The lower edge can be absent and is then shown as "none"; the upper edge is always
            // present.
            text += "; half-power " + (half.low_hz ? number(*half.low_hz) + " Hz" : std::string("none")) + " to " +
                    number(half.high_hz) + " Hz";
            // Q is read whenever a bandwidth is present, so the two are expected together.
            if (half.bandwidth_hz) text += ", bandwidth " + number(*half.bandwidth_hz) + " Hz, Q " + number(*half.q);
        }
        text += "\n";
    }
    if (points.unity_hz) text += "  transmissibility: |T| = 1 at " + number(*points.unity_hz) + " Hz, isolating above\n";
    for (const isolation_point& at : points.isolation) {
        text += "  isolation at ";
        // A frequency asked for in another unit is shown first in that unit, with hertz in
        // parentheses.
        if (asked_in != frequency_unit::hz)
            text.append(number(from_hertz(at.frequency_hz, asked_in))).append(" ").append(symbol_of(asked_in)).append(" (");
        text += number(at.frequency_hz) + " Hz";
        if (asked_in != frequency_unit::hz) text += ")";
        text += ": |T| " + number(at.magnitude) + ", " + number(at.isolation_percent) + " %, " +
                number(at.isolation_db) + " dB" + (at.outside_grid ? " (outside the grid, from the model)" : "") + "\n";
    }
    // Responses are listed only when an excitation was stated; with a base acceleration given in
    // g, the amplitude's unit reads "g".
    if (points.stated) {
        const excitation& stated = *points.stated;
        text += "  largest responses to " + std::string(entry_of(stated.kind).name) + " " + number(stated.amplitude) + " " +
                std::string(amplitude_unit_of(stated.kind, unit_system, stated.acceleration_in_g)) + ":\n";
        for (const largest_response& each : points.responses) {
            const response_entry& entry = entry_of(each.quantity);
            text += "    " + std::string(entry.name) + ": ";
            // An absent largest value means the response has no bound; largest_hz still gives the
            // frequency to name.
            if (each.largest)
                text += number(*each.largest) + " " +
                        std::string(unit_of(entry.quantity, unit_system, stated.acceleration_in_g)) + " at " +
                        number(each.largest_hz) + " Hz\n";
            else
                text += "without bound at " + number(each.largest_hz) + " Hz\n";
        }
    }
    return text;
}

void append_characteristic_points_json(std::string& json, const characteristic_points& points)
{
    append_json_key(json, "characteristic_points");
    json += "{";
    for (const function_points& each : points.functions) {
        append_json_key(json, entry_of(each.function).name);
        json += "{";
        // Every function's object has the same keys whether or not a peak exists; an absent value
        // becomes a NaN.
        add_number(json, "peak_hz", each.peak ? each.peak->frequency_hz : none);
        add_number(json, "peak_value", each.peak ? each.peak->value : none);
        append_json_key(json, "half_power_hz");
        json += "[";
        // half_power_hz is always two entries, [low, high]; low is a NaN both when there is no
        // band and when the band lacks a lower edge.
        append_json_number(json, each.half_power && each.half_power->low_hz ? *each.half_power->low_hz : none);
        json += ", ";
        append_json_number(json, each.half_power ? each.half_power->high_hz : none);
        json += "]";
        add_number(json, "bandwidth_hz",
                   each.half_power && each.half_power->bandwidth_hz ? *each.half_power->bandwidth_hz : none);
        add_number(json, "half_power_q", each.half_power && each.half_power->q ? *each.half_power->q : none);
        // Unity and isolation are nested in the transmissibility's object, whereas the text lists
        // them on lines of their own.
        if (each.function == transfer_function::transmissibility) {
            add_number(json, "unity_hz", points.unity_hz.value_or(none));
            append_json_key(json, "isolation");
            json += "[";
            for (const isolation_point& at : points.isolation) {
                // A comma goes before every isolation object except the first, which is found by
                // the opening bracket being the last character.
                if (json.back() != '[') json += ", ";
                json += "{";
                add_number(json, "frequency_hz", at.frequency_hz);
                add_number(json, "magnitude", at.magnitude);
                add_number(json, "isolation_percent", at.isolation_percent);
                add_number(json, "isolation_db", at.isolation_db);
                append_json_key(json, "outside_grid");
                json += at.outside_grid ? "true" : "false";
                json += "}";
            }
            json += "]";
        }
        json += "}";
    }
    // Unlike the text, the JSON writes the response objects without checking for a stated
    // excitation, as siblings of the function objects.
    for (const largest_response& each : points.responses) {
        append_json_key(json, entry_of(each.quantity).name);
        json += "{";
        add_number(json, "largest", each.largest.value_or(none));
        add_number(json, "largest_hz", each.largest_hz);
        json += "}";
    }
    json += "}";
}

}  // namespace sdof_frf
