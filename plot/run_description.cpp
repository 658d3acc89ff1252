#include "plot/run_description.h"

#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

namespace sdof_frf {

namespace {

constexpr double none = std::numeric_limits<double>::quiet_NaN();

// A number, or null for one that is not finite.
double number_or_none(const nlohmann::json& value)
{
    if (value.is_null()) return none;
    return value.get<double>();
}

}  // namespace

bool read_run_description(const std::string& path, run_description& description)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Strict: no comments, no NaN; a wrong type throws, and the description is no description.
    const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return false;
    try {
        const std::string system = json.at("units").get<std::string>();
        if (system != "metric" && system != "english") return false;
        description.unit_system = system == "english" ? units::english : units::metric;
        description.natural_frequency = number_or_none(json.at("natural_frequency_hz"));
        description.stiffness = number_or_none(json.at("stiffness"));
        description.damping_ratio = number_or_none(json.at("damping_ratio"));
        description.loss_factor = json.contains("loss_factor") ? number_or_none(json.at("loss_factor")) : none;
        const nlohmann::json& grid = json.at("grid");
        description.points = grid.at("points").get<std::size_t>();
        description.from = number_or_none(grid.at("from_hz"));
        description.to = number_or_none(grid.at("to_hz"));
        description.csv = json.at("csv").is_null() ? std::string() : json.at("csv").get<std::string>();
        for (const nlohmann::json& file : json.at("files")) description.files.push_back(file.get<std::string>());
    } catch (const nlohmann::json::exception&) {
        return false;
    }
    return true;
}

}  // namespace sdof_frf
