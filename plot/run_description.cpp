/*
 * Reads a run description from a JSON file into `run_description`, and `model_of` turns one into
 * the system parameters it states. Reading is all or nothing in its result: a file that cannot be
 * opened, is not a JSON object, lacks a required key, holds a wrong type, names unknown units or
 * an unknown excitation kind gives false. Fields assigned before such a failure stay in
 * `description`.
 */
#include "plot/run_description.h"

#include <fstream>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace sdof_frf {

namespace {

// Marks an absent or null value; `std::isfinite` is false on it, which `model_of` relies on.
constexpr double none = std::numeric_limits<double>::quiet_NaN();

// A number, or null for one that is not finite.
double number_or_none(const nlohmann::json& value)
{
    if (value.is_null()) return none;
    // A string or other non-number throws here and is caught below, so the whole description is
    // refused.
    return value.get<double>();
}

}  // namespace

bool read_run_description(const std::string& path, run_description& description)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Strict: no comments, no NaN; a wrong type throws, and the description is no description.
    const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    // With exceptions off, a syntax error gives a discarded value instead of a throw.
    if (json.is_discarded() || !json.is_object()) return false;
    try {
        const std::string system = json.at("units").get<std::string>();
        if (system != "metric" && system != "english") return false;
        description.unit_system = system == "english" ? units::english : units::metric;
        description.natural_frequency = number_or_none(json.at("natural_frequency_hz"));
        description.stiffness = number_or_none(json.at("stiffness"));
        // Optional keys: a missing one reads as NaN, the same as null.
        description.mass = json.contains("mass") ? number_or_none(json.at("mass")) : none;
        description.damping_ratio = number_or_none(json.at("damping_ratio"));
        description.loss_factor = json.contains("loss_factor") ? number_or_none(json.at("loss_factor")) : none;
        const nlohmann::json& grid = json.at("grid");
        description.points = grid.at("points").get<std::size_t>();
        description.from = number_or_none(grid.at("from_hz"));
        description.to = number_or_none(grid.at("to_hz"));
        const std::string kind = grid.at("kind").get<std::string>();
        // Example: kind "frequencies" from 10 to 2000 Hz gives 2000 > 1000, so logarithmic; to 500
        // Hz stays linear; a `from` of 0 is never logarithmic.
        description.logarithmic_grid = kind == "points_per_decade" ||
                                       (kind == "frequencies" && description.from > 0.0 && description.to > 100.0 * description.from);
        description.csv = json.at("csv").is_null() ? std::string() : json.at("csv").get<std::string>();
        for (const nlohmann::json& file : json.at("files")) description.files.push_back(file.get<std::string>());
        if (json.contains("excitation") && json.at("excitation").is_object()) {
            const nlohmann::json& stated = json.at("excitation");
            const std::string kind = stated.at("kind").get<std::string>();
            // The match's index is cast to `excitation_kind`, so entry i names kind i; with no
            // match `stated` is not set here.
            for (std::size_t i = 0; i < excitation_entries.size(); ++i)
                if (excitation_entries[i].name == kind)
                    description.stated = excitation{static_cast<excitation_kind>(i), stated.at("amplitude").get<double>(),
                                                    stated.at("acceleration_unit").get<std::string>() == "g"};
            if (!description.stated) return false;
        }
        if (json.contains("characteristic_points")) {
            const nlohmann::json& points = json.at("characteristic_points");
            if (points.contains("transmissibility") && points.at("transmissibility").contains("isolation"))
                for (const nlohmann::json& at : points.at("transmissibility").at("isolation"))
                    description.isolation_hz.push_back(at.at("frequency_hz").get<double>());
        }
    } catch (const nlohmann::json::exception&) {
        // `at` throws on a missing key and `get` on a wrong type; both end here.
        return false;
    }
    return true;
}

system_parameters model_of(const run_description& description)
{
    system_parameters model{};
    model.unit_system = description.unit_system;
    model.mass = description.mass;
    model.stiffness = description.stiffness;
    model.natural_frequency = description.natural_frequency;
    // Example: loss_factor 0.05 gives hysteretic with loss 0.05 and a NaN damping ratio; a NaN
    // loss factor gives loss 0 and the stated damping ratio.
    model.hysteretic = std::isfinite(description.loss_factor);
    model.loss_factor = model.hysteretic ? description.loss_factor : 0.0;
    model.damping_ratio = model.hysteretic ? std::numeric_limits<double>::quiet_NaN() : description.damping_ratio;
    return model;
}

}  // namespace sdof_frf
