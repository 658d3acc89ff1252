/*
 * Turns a finished fit into three outputs: a report for people, one JSON object, and a CSV table
 * of measured against modelled values at each point used. The text and the JSON read the same
 * fit_result and fit_description. The unit system comes from --units when given, else from the
 * input. k, m, c and A carry unit names only when a system is known. Values in the text go to the
 * second significant digit of their error, never fewer than 7 digits, and errors go to 2 digits.
 */
#include "fit/fit_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "results/csv_table.h"
#include "stream/message_text.h"
#include "text/json_text.h"
#include "text/message_number.h"

namespace sdof_frf {

namespace {

// An error with 2 significant digits; "?" where there is none.
std::string with_digits(double value, int digits) { return std::isnan(value) ? "?" : text_with_digits(value, digits); }

// A value to the second significant digit of its error, and never fewer than 7 digits: the
// digits the error says are known, so that the text and the JSON never disagree by more.
std::string value_text(double value, double error)
{
    // When digits_to_second_of gives no count, 7 is used. The count is then held between 7 and 17,
    // since 17 significant digits write any double exactly. An error that asks for only 4 digits
    // still gets 7.
    return with_digits(value, std::clamp(digits_to_second_of(value, error).value_or(7), 7, 17));
}

// Unit suffixes, each with its leading space, so that they append straight after a number.
struct derived_units {
    const char* stiffness;
    const char* mass;
    const char* damping_coefficient;
    const char* modal_constant;
};

// The units of k, m, c and A that the data's units imply.
derived_units units_of(const std::optional<units>& system)
{
    // No unit system is known, so the numbers print bare.
    if (!system) return {"", "", "", ""};
    if (*system == units::metric) return {" N/m", " kg", " N·s/m", " 1/kg"};
    // Any system other than metric gets the inch-pound units.
    return {" lbf/in", " lbf·s²/in", " lbf·s/in", " in/(lbf·s²)"};
}

// "1.5 - 0.25i".
std::string complex_text(complex_value value)
{
    return with_digits(value.real(), 7) + (value.imag() < 0 ? " - " : " + ") + with_digits(std::fabs(value.imag()), 7) + "i";
}

std::string line_of(std::string_view label, const estimate& value, std::string_view unit)
{
    std::string line = "  ";
    // Pads the label to column 20 so that values line up; a label of 20 or more characters still
    // gets one space.
    line.append(label).append(20 > label.size() ? 20 - label.size() : 1, ' ');
    line += value_text(value.value, value.standard_error) + std::string(unit);
    line += " ± " + with_digits(value.standard_error, 2) + std::string(unit) + "\n";
    return line;
}

void add_number(std::string& json, std::string_view key, double value)
{
    append_json_key(json, key);
    append_json_number(json, value);
}

void add_complex(std::string& json, std::string_view key, complex_value value)
{
    append_json_key(json, key);
    json += "{";
    add_number(json, "real", value.real());
    add_number(json, "imag", value.imag());
    json += "}";
}

}  // namespace

namespace {

// A unit system from the command line wins over the one the input names; either may be absent.
std::optional<units> units_of(const fit_description& description)
{
    return description.options.unit_system ? description.options.unit_system : description.measured.unit_system;
}

const char* form_name(value_form form)
{
    switch (form) {
    case value_form::real_imag: return "real-imag";
    case value_form::magnitude_phase: return "magnitude-phase";
    case value_form::db_phase: return "db-phase";
    }
    // Reached only for a value outside the three enumerators.
    return "";
}

// What the standard errors assume, in words.
const char* errors_assume(const fit_options& options)
{
    // Robust errors are checked first, so with --errors robust the relative-weights sentence never
    // appears, whatever the weighting.
    if (options.errors == fit_error_kind::robust)
        return "uncorrelated noise of any variance from point to point (robust, HC3)";
    if (options.weighting == fit_weighting::relative) return "uncorrelated noise in proportion to |H| (relative weights)";
    // Uniform weights with standard errors: the text names the two options that drop the
    // equal-variance assumption.
    return "uncorrelated noise of one variance at every point (else --weights relative or --errors robust)";
}

}  // namespace

std::string fit_report_text(const fit_description& description, const fit_result& fit)
{
    const fit_options& options = description.options;
    const measured_frf& measured = description.measured;
    // The inner units_of picks the unit system and the outer one turns it into suffixes.
    const derived_units unit = units_of(units_of(description));
    std::string text = "sdof_frf_fit: ";
    text.append(entry_of(fit.model.function).name).append(" in ").append(shown_safely(options.input));
    if (!measured.note.empty()) text.append(" (").append(measured.note).append(")");
    // The band ends are the frequencies of the first and last points used, not the requested
    // limits.
    text += "\n  band                " + with_digits(fit.band_low, 7) + " Hz to " + with_digits(fit.band_high, 7) +
            " Hz: " + std::to_string(fit.used.size()) + " points used, " + std::to_string(fit.left_out) + " left out\n";
    if (fit.conjugate_convention)
        text += "  the data's imaginary parts follow the e^(-iwt) convention: fitted as their conjugate\n";
    text += line_of("natural frequency", fit.natural_frequency, " Hz");
    text += line_of("damping ratio", fit.damping_ratio, "");
    text += line_of("Q", fit.q, "");
    // The non-dimensional compliance has a dimensionless A, so it gets no unit on A and no k, m or
    // c lines.
    const bool dimensional = fit.model.function != transfer_function::nd_compliance;
    // Only the magnitude's error is shown here; the JSON also gives the errors of the real and
    // imaginary parts.
    text += "  modal constant      " + complex_text(fit.modal_constant) + (dimensional ? unit.modal_constant : "") +
            " (magnitude ± " + with_digits(fit.modal_constant_magnitude.standard_error, 2) + ")\n";
    if (dimensional) {
        text += line_of("stiffness", fit.stiffness, unit.stiffness);
        text += line_of("mass", fit.mass, unit.mass);
        text += line_of("damping coefficient", fit.damping_coefficient, unit.damping_coefficient);
    }
    // The residual terms are read straight from the parameter vector at their fixed indices.
    if (fit.model.with_residuals) {
        const parameter_vector& p = fit.parameters;
        text += "  upper residual      " + complex_text({p[upper_real_index], p[upper_imag_index]}) +
                "\n  lower residual      " + complex_text({p[lower_real_index], p[lower_imag_index]}) + "\n";
    }
    text += "  normalized RMS residual " + with_digits(fit.normalized_rms_residual, 3) + "\n";
    text += std::string("  errors assume       ") + errors_assume(options) + "\n";
    return text;
}

std::string fit_json(const fit_description& description, const fit_result& fit)
{
    const fit_options& options = description.options;
    const measured_frf& measured = description.measured;
    std::string json = "{";
    append_json_key(json, "input");
    append_json_string(json, options.input);
    append_json_key(json, "record");
    if (measured.record) append_json_number(json, *measured.record);
    else json += "null";
    append_json_key(json, "record_name");
    if (measured.record_name) append_json_string(json, *measured.record_name);
    else json += "null";
    append_json_key(json, "function");
    append_json_string(json, entry_of(fit.model.function).name);
    append_json_key(json, "units");
    // The same precedence as in the text: --units over the input's own system.
    if (const std::optional<units> system = units_of(description)) append_json_string(json, name_of(*system));
    else json += "null";
    append_json_key(json, "form");
    append_json_string(json, form_name(description.form));
    append_json_key(json, "weights");
    append_json_string(json, options.weighting == fit_weighting::relative ? "relative" : "uniform");
    append_json_key(json, "errors");
    append_json_string(json, options.errors == fit_error_kind::robust ? "robust" : "standard");
    append_json_key(json, "band_hz");
    json += "[";
    append_json_number(json, fit.band_low);
    json += ", ";
    append_json_number(json, fit.band_high);
    json += "]";
    // The counts go out as doubles because add_number takes only doubles.
    add_number(json, "points", static_cast<double>(fit.used.size()));
    add_number(json, "points_left_out", static_cast<double>(fit.left_out));
    add_number(json, "degrees_of_freedom", fit.degrees_of_freedom);
    add_number(json, "natural_frequency_hz", fit.natural_frequency.value);
    add_number(json, "damping_ratio", fit.damping_ratio.value);
    add_number(json, "q", fit.q.value);
    add_number(json, "stiffness", fit.stiffness.value);
    add_number(json, "mass", fit.mass.value);
    add_number(json, "damping_coefficient", fit.damping_coefficient.value);
    add_complex(json, "modal_constant", fit.modal_constant);
    append_json_key(json, "standard_error");
    json += "{";
    add_number(json, "natural_frequency_hz", fit.natural_frequency.standard_error);
    add_number(json, "damping_ratio", fit.damping_ratio.standard_error);
    add_number(json, "q", fit.q.standard_error);
    add_number(json, "stiffness", fit.stiffness.standard_error);
    add_number(json, "mass", fit.mass.standard_error);
    add_number(json, "damping_coefficient", fit.damping_coefficient.standard_error);
    append_json_key(json, "modal_constant");
    json += "{";
    add_number(json, "real", fit.modal_constant_real.standard_error);
    add_number(json, "imag", fit.modal_constant_imag.standard_error);
    add_number(json, "magnitude", fit.modal_constant_magnitude.standard_error);
    // The first brace closes modal_constant, and the second closes standard_error.
    json += "}}";
    // The key is null rather than absent for a model without residuals, so the key set stays the
    // same.
    append_json_key(json, "residuals");
    if (fit.model.with_residuals) {
        const parameter_vector& p = fit.parameters;
        json += "{";
        add_complex(json, "upper", {p[upper_real_index], p[upper_imag_index]});
        add_complex(json, "lower", {p[lower_real_index], p[lower_imag_index]});
        json += "}";
    } else {
        json += "null";
    }
    add_number(json, "normalized_rms_residual", fit.normalized_rms_residual);
    append_json_key(json, "conjugate_convention");
    json += fit.conjugate_convention ? "true" : "false";
    append_json_key(json, "warnings");
    json += "[";
    // Warnings are joined with ", "; an empty list prints [].
    for (std::size_t i = 0; i < fit.warnings.size(); ++i) {
        if (i > 0) json += ", ";
        append_json_string(json, fit.warnings[i]);
    }
    json += "]}\n";
    return json;
}

// Writes a header, then one row per point used, in the order of fit.used. The measured columns
// come straight from the input rather than from the scaled fit points. The model columns come from
// fitted_value at that point's frequency.
void write_model_table(text_stream& table, const measured_frf& measured, const fit_result& fit)
{
    const std::string header = "frequency_hz,measured_real,measured_imag,model_real,model_imag";
    // The header goes through the slow path. Each row is composed by the callback directly into
    // room for longest_csv_row characters and returns the count it wrote.
    stream_put_line_slowly(table, header.data(), header.size());
    for (std::size_t index : fit.used) {
        const complex_value model = fitted_value(fit, measured.frequency[index]);
        const double row[5] = {measured.frequency[index], measured.real[index], measured.imag[index], model.real(),
                               model.imag()};
        stream_put_line<longest_csv_row>(table, [&row](char* out) {
            char* next = out;
            for (int column = 0; column < 5; ++column) {
                // Commas go only between the five columns, with none trailing.
                if (column > 0) *next++ = ',';
                next += compose_csv_value(row[column], next);
            }
            return static_cast<std::size_t>(next - out);
        });
    }
}

}  // namespace sdof_frf
