/*
 * Turns one run's result files into the thinned curves, panel extents and marks the picture draws,
 * in a single streaming pass. collect_plot_data reads each grid point with read_run_point, checks
 * it against the earlier points unless the run comes from a table, maps frequency, magnitude and
 * phase onto what the axes can show, and hands each coordinate to its panel through draw. Where
 * the run's description states an excitation, the responses are computed from the stated model at
 * each point's frequency and drawn beside the functions. Without a description, sampled points of
 * the non-dimensional compliance give per-point estimates whose medians become the natural
 * frequency and damping ratio. The curves are started from the reader's line count before the loop
 * and finished after it; marks and estimates are settled only after the last point.
 */
#include "plot/plot_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "plot/run_relations.h"
#include "response/characteristic_points.h"
#include "response/frequency_sweep.h"
#include "text/gnuplot_text.h"
#include "stream/message_text.h"
#include "text/message_number.h"

namespace sdof_frf {

namespace {

// The value for anything an axis cannot show; a NaN coordinate becomes a gap in its curve.
const double not_a_number = std::numeric_limits<double>::quiet_NaN();

// At most this many points, evenly spread, estimate the natural frequency and damping ratio.
constexpr std::size_t estimate_samples = 65536;

// gnuplot computes spans and ticks within the double range: beyond about 1e307 it fails, so
// the largest magnitude it is given is well inside.
constexpr double largest_drawn_magnitude = 1e306;

// NaN and infinities fail the comparison too, so they also come back as NaN.
double on_linear_axis(double value) { return std::fabs(value) <= largest_drawn_magnitude ? value : not_a_number; }

double on_logarithmic_axis(double value)
{
    // Zero, negatives, NaN and anything above the limit become gaps, since a logarithmic axis has
    // no place for them.
    return value > 0.0 && value <= largest_drawn_magnitude ? value : not_a_number;
}

// 20·log10|H|: finite for every magnitude above 0 and below infinity.
double in_decibels(double magnitude)
{
    // For example, 10 gives 20 dB and 0.001 gives -60 dB; zero, infinity and NaN give NaN.
    return magnitude > 0.0 && std::isfinite(magnitude) ? 20.0 * std::log10(magnitude) : not_a_number;
}

void report_not_one_run(const run_reader& reader, broken_relation broken, double frequency, const error_channel& errors)
{
    // The two files are named by the paths of the functions whose values broke the relation.
    const std::string shown = text_with_digits(frequency, 7);
    report_error(errors, {shown_safely(reader.files[index_of(broken.first)].path), " and ",
                          shown_safely(reader.files[index_of(broken.second)].path), " disagree at ", shown,
                          " Hz: the files are not from one run"});
}

// The phase moved by whole turns to within 180° of the panel's last one, where phases are
// unwrapped; the turns carried on across gaps.
double unwrapped(double phase, double& last)
{
    // A missing phase leaves last untouched, so the next phase is still brought near the one
    // before the gap.
    if (std::isnan(phase)) return phase;
    // For example, last 170 and phase -170: (-340)/360 rounds to -1, so the phase becomes 190; the
    // first phase of a panel, with last NaN, is kept as it is.
    if (!std::isnan(last)) phase -= 360.0 * std::round((phase - last) / 360.0);
    last = phase;
    return phase;
}

void draw(plot_data& data, int panel, const drawn_point& point)
{
    // The curve and the panel's extent see the same coordinates, so the axes span exactly what is
    // drawn.
    add_drawn_point(data.curves[panel], point);
    include_point(data.panels[panel], point.column[0], point.column[1]);
}

// The compliance points that the estimates are made from.
struct compliance_sample {
    double frequency, real, imag;
};

// The damping ratio is best told near resonance, where both parts of 1 / H_nd are large; the
// other samples count only where none lies there.
double damping_ratio_of(const std::vector<compliance_sample>& samples, double natural_frequency)
{
    // Samples whose estimate is NaN count in neither list.
    std::vector<double> near, all;
    for (const compliance_sample& sample : samples) {
        const double estimate = damping_ratio_at(sample.frequency, sample.real, sample.imag, natural_frequency);
        if (std::isnan(estimate)) continue;
        all.push_back(estimate);
        const double ratio = sample.frequency / natural_frequency;
        // Within one octave below or above the natural frequency.
        if (ratio >= 0.5 && ratio <= 2.0) near.push_back(estimate);
    }
    // For example, natural frequency 10 Hz: samples at 4 Hz and 25 Hz count only if no sample lies
    // between 5 and 20 Hz.
    return median_of(near.empty() ? std::move(all) : std::move(near));
}

// A magnitude as its axis draws it.
double drawn_magnitude_of(double magnitude, plot_axes axes)
{
    // The same mapping the loop in collect_plot_data applies to the functions' magnitudes.
    return axes.magnitude == magnitude_scale::decibels ? in_decibels(magnitude) : on_logarithmic_axis(magnitude);
}

std::string shown(double value) { return axis_style_number(value); }

// The characteristic points of the run's functions and responses as marks in their magnitude
// panels, from the model its description states (in closed form, as the run printed them).
void mark_characteristic_points(const run_description& description, plot_axes axes, const unit_factors& factors,
                                plot_data& data)
{
    const system_parameters model = model_of(description);
    // Only the functions the run holds, so no mark lands in a panel that is not filled.
    function_set functions;
    for (transfer_function function : all_transfer_functions) functions.has[index_of(function)] = data.present[index_of(function)];
    const characteristic_points points = characteristic_points_of(model, functions, description.isolation_hz);
    const auto mark = [&](int panel, double frequency, double magnitude, std::string text) {
        const double x = axes.log_frequency ? on_logarithmic_axis(frequency) : on_linear_axis(frequency);
        const double y = drawn_magnitude_of(magnitude, axes);
        // A mark whose place cannot be drawn is dropped rather than shown at a gap.
        if (std::isfinite(x) && std::isfinite(y)) data.marks.push_back({panel, x, y, std::move(text)});
    };
    for (const function_points& each : points.functions) {
        // The factor scales both where the mark sits and the number in its text, so the label
        // matches the axis.
        const double factor = factors[index_of(each.function)];
        const int panel = magnitude_panel(each.function);
        if (each.peak)
            mark(panel, each.peak->frequency_hz, each.peak->value * factor,
                 std::string(each.is_minimum ? "min " : "peak ") + shown(each.peak->value * factor) + " at " +
                     shown(each.peak->frequency_hz) + " Hz");
        if (each.half_power && each.peak) {
            // For example, a peak of 10 puts its half-power marks at 7.07.
            const double half = each.peak->value * factor / std::sqrt(2.0);
            if (each.half_power->low_hz) mark(panel, *each.half_power->low_hz, half, "-3 dB");
            mark(panel, each.half_power->high_hz, half,
                 each.half_power->q ? "-3 dB, Q " + shown(*each.half_power->q) : std::string("-3 dB"));
        }
    }
    const int transmissibility = magnitude_panel(transfer_function::transmissibility);
    // Drawn at a magnitude of exactly 1, unscaled by any factor.
    if (points.unity_hz) mark(transmissibility, *points.unity_hz, 1.0, "|T| = 1 at " + shown(*points.unity_hz) + " Hz");
    for (const isolation_point& at : points.isolation)
        mark(transmissibility, at.frequency_hz, at.magnitude,
             shown(at.isolation_db) + " dB at " + shown(at.frequency_hz) + " Hz");
    // Largest responses exist only where the description states an excitation; each is scaled by
    // its own quantity's factor.
    if (description.stated)
        for (const largest_response& each : largest_responses(*description.stated, model, description.from, description.to))
            if (each.largest)
                mark(magnitude_panel(each.quantity), each.largest_hz, *each.largest * factors[factor_index(each.quantity)],
                     "largest " + shown(*each.largest * factors[factor_index(each.quantity)]) + " at " +
                         shown(each.largest_hz) + " Hz");
}

}  // namespace

complex_inverse inverse_of(double real, double imag)
{
    // Scaled by the larger part, so that no square under- or overflows: 1/(s(a + ib)) with
    // |a|, |b| ≤ 1 is (a − ib)/(s(a² + b²)), and a² + b² lies between 1 and 2.
    const double scale = std::fmax(std::fabs(real), std::fabs(imag));
    // For example, 3 + 4i: scale 4, a = 0.75, b = 1, norm 1.5625, giving 0.12 − 0.16i, which is (3
    // − 4i)/25. Where both parts are 0 the scale is 0 and the result is NaN.
    const double a = real / scale, b = imag / scale;
    const double norm = a * a + b * b;
    return {a / norm / scale, -b / norm / scale};
}

double natural_frequency_at(double frequency, double real, double imag)
{
    // For example, fn = 10 Hz and f = 5 Hz: Re(1/H_nd) = 0.75, √0.25 = 0.5, and 5/0.5 = 10. Where
    // Re(1/H_nd) is 1 or more the root is 0 or NaN, and the check below gives NaN.
    double estimate = frequency / std::sqrt(1.0 - inverse_of(real, imag).real);
    return frequency > 0.0 && std::isfinite(estimate) && estimate > 0.0 ? estimate : not_a_number;
}

double damping_ratio_at(double frequency, double real, double imag, double natural_frequency)
{
    // For example, ζ = 0.05 at f/fn = 0.5: Im(1/H_nd) = 0.05, and 0.05/(2·0.5) = 0.05.
    double estimate = inverse_of(real, imag).imag / (2.0 * (frequency / natural_frequency));
    return frequency > 0.0 && std::isfinite(estimate) ? estimate : not_a_number;
}

double median_of(std::vector<double> estimates)
{
    if (estimates.empty()) return not_a_number;
    // The vector is taken by value, so reordering it is free to the caller; with an even count the
    // upper of the two middle values is returned, index 2 of 4.
    std::nth_element(estimates.begin(), estimates.begin() + estimates.size() / 2, estimates.end());
    return estimates[estimates.size() / 2];
}

bool collect_plot_data(run_reader& reader, plot_axes axes, const unit_factors& factors, plot_data& data,
                       const error_channel& errors)
{
    // Kept so that the panels chosen later can tell which functions this run holds.
    data.present = reader.present;
    // The responses to the excitation the description states, from the system it states.
    const std::optional<excitation> stated = reader.description ? reader.description->stated : std::nullopt;
    const system_parameters model = reader.description ? model_of(*reader.description) : system_parameters{};
    data.acceleration_in_g = stated && stated->acceleration_in_g;
    if (stated)
        for (response_quantity response : responses_of(stated->kind)) data.responses[static_cast<std::size_t>(response)] = true;
    // With no stated excitation the terms stay default and are never used, since the response step
    // below runs only when stated.
    const std::array<response_term, responses_per_excitation> terms =
        stated ? response_terms_of(stated->kind) : std::array<response_term, responses_per_excitation>{};
    const double zero_square = square(0.0);
    // Every panel but the Nyquist one thins along a logarithmic frequency when that axis is asked;
    // the Nyquist panel's x is a real part, not a frequency.
    for (int panel = 0; panel < panel_count; ++panel)
        data.curves[panel] =
            start_curve_thinning(reader.line_count, plot_buckets, axes.log_frequency && panel != nyquist_panel);
    // For example, 200000 lines give a stride of 4, so about 50000 points are sampled; up to 65535
    // lines every point is.
    const std::size_t stride = reader.line_count / estimate_samples + 1;
    // Estimates are needed only when no description gives the parameters, and only the
    // non-dimensional compliance yields them.
    const bool with_estimates = !reader.description && reader.present[index_of(transfer_function::nd_compliance)];
    run_relations relations;
    std::vector<compliance_sample> samples;
    std::array<double, panel_count> last_phase;
    // NaN as the last phase makes each panel keep its first phase unmoved.
    last_phase.fill(not_a_number);
    const auto phase_of = [&](int panel, double phase) {
        return axes.unwrap_phase ? unwrapped(phase, last_phase[static_cast<std::size_t>(panel)]) : phase;
    };
    std::vector<double> estimates;
    result_point point;
    for (std::size_t line = 0;; ++line) {
        read_outcome outcome = read_run_point(reader, point, errors);
        if (outcome == read_outcome::problem) return false;
        if (outcome == read_outcome::end) break;
        // The curves were sized for line_count at open, so more points mean the files grew after
        // they were counted.
        if (line >= reader.line_count) {
            report_error(errors, {"the result files changed while they were read"});
            return false;
        }
        // Rows read from a table are not checked against one another for agreement between files.
        if (!reader.from_table) {
            if (std::optional<broken_relation> broken = check_run_relations(point, reader.present, relations)) {
                report_not_one_run(reader, *broken, point.frequency, errors);
                return false;
            }
        }
        const double frequency =
            axes.log_frequency ? on_logarithmic_axis(point.frequency) : on_linear_axis(point.frequency);
        for (transfer_function function : all_transfer_functions) {
            if (!reader.present[index_of(function)]) continue;
            const transfer_value& value = point.values[index_of(function)];
            // Only the magnitude is scaled; a change of units does not move a phase.
            const double magnitude = value.magnitude * factors[index_of(function)];
            // The phase of a zero value means nothing.
            const double drawn_magnitude = axes.magnitude == magnitude_scale::decibels ? in_decibels(magnitude)
                                                                                        : on_logarithmic_axis(magnitude);
            // Tested on the unscaled magnitude, so a value that is zero in the file has no phase
            // whatever its factor.
            const double drawn_phase = value.magnitude == 0.0 ? not_a_number : on_linear_axis(value.phase);
            draw(data, magnitude_panel(function), {line, {frequency, drawn_magnitude}});
            draw(data, phase_panel(function), {line, {frequency, phase_of(phase_panel(function), drawn_phase)}});
        }
        if (stated) {
            // The responses come from the stated model at this point's frequency, not from the
            // files' values.
            const sweep_point at = form_sweep_point(point.frequency, model);
            const point_terms shared = form_point_terms(at, zero_square, model);
            point_values values{};
            for (const response_term& term : terms)
                values[index_of(term.function)] = evaluate_transfer_function(term.function, shared);
            response_values responses{};
            form_responses(*stated, model, at, values, responses);
            for (std::size_t i = 0; i < terms.size(); ++i) {
                const double amplitude = responses[i].amplitude * factors[factor_index(terms[i].quantity)];
                const double drawn_phase = responses[i].amplitude == 0.0 ? not_a_number : on_linear_axis(responses[i].phase);
                draw(data, magnitude_panel(terms[i].quantity), {line, {frequency, drawn_magnitude_of(amplitude, axes)}});
                draw(data, phase_panel(terms[i].quantity),
                     {line, {frequency, phase_of(phase_panel(terms[i].quantity), drawn_phase)}});
            }
        }
        if (reader.present[index_of(nyquist_function)]) {
            const transfer_value& value = point.values[index_of(nyquist_function)];
            const double factor = factors[index_of(nyquist_function)];
            // Both parts scale by the compliance's factor and use linear axes, so negative parts
            // are kept.
            draw(data, nyquist_panel, {line, {on_linear_axis(value.real * factor), on_linear_axis(value.imag * factor)}});
        }
        if (with_estimates && line % stride == 0) {
            const transfer_value& nd = point.values[index_of(transfer_function::nd_compliance)];
            double estimate = natural_frequency_at(point.frequency, nd.real, nd.imag);
            if (!std::isnan(estimate)) {
                estimates.push_back(estimate);
                samples.push_back({point.frequency, nd.real, nd.imag});
            }
        }
    }
    // Finished only after every point has been added.
    for (curve_thinning& curve : data.curves) finish_curve_thinning(curve);
    if (reader.description && axes.mark_points) mark_characteristic_points(*reader.description, axes, factors, data);
    if (reader.description) {
        // The description's own values are used as they stand.
        data.natural_frequency = reader.description->natural_frequency;
        data.damping_ratio = reader.description->damping_ratio;
        data.loss_factor = reader.description->loss_factor;
        return true;
    }
    data.natural_frequency = median_of(std::move(estimates));
    // Without a natural frequency there is no f/fn, so the damping ratio stays unknown too.
    data.damping_ratio = std::isnan(data.natural_frequency) ? not_a_number
                                                            : damping_ratio_of(samples, data.natural_frequency);
    data.loss_factor = not_a_number;
    return true;
}

}  // namespace sdof_frf
