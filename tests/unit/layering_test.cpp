// The dependency rule of the source folders (README: Layout), checked on the sources
// themselves: each folder includes only the folders below it, no two units include each
// other round a cycle, and system interfaces are included in platform/ alone.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

const std::map<std::string, std::set<std::string>> may_include = {
    {"app", {"model", "response", "results", "stream", "text", "units", "platform"}},
    {"run_command", {"options", "formats", "model", "response", "results", "stream", "text", "units", "platform"}},
    {"plot", {"options", "fitting", "formats", "model", "response", "results", "stream", "text", "units", "platform"}},
    {"formats", {"results", "stream", "text", "units", "platform"}},
    {"fit", {"options", "fitting", "formats", "results", "stream", "text", "units", "platform"}},
    {"fitting", {"results", "stream", "text", "units", "platform"}},
    {"options", {"stream", "text", "units", "platform"}},
    {"response", {"model", "results", "stream", "text", "units", "platform"}},
    {"model", {"stream", "text", "units", "platform"}},
    {"results", {"stream", "text", "units", "platform"}},
    {"stream", {"text", "platform"}},
    {"text", {}},
    {"units", {}},
    {"platform", {}},
};

// Headers of the operating system, or of its C library beyond the C++ standard.
const std::regex system_header(R"(#include <(unistd\.h|fcntl\.h|termios\.h|poll\.h|spawn\.h|pty\.h|signal\.h|csignal|)"
                               R"(sys/.*|windows\.h|io\.h|conio\.h)>)");
const std::regex project_include(R"re(#include "([a-z_]+)/([a-z_/0-9]+)\.h")re");

struct source_file {
    std::string folder;  // top-level folder
    std::string unit;    // path without extension, e.g. "text/number_text"
    std::vector<std::string> lines;
};

std::vector<source_file> project_sources()
{
    std::vector<source_file> sources;
    for (const auto& [folder, allowed] : may_include) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(SDOF_SOURCE_DIR) / folder)) {
            std::string extension = entry.path().extension().string();
            if (extension != ".h" && extension != ".cpp") continue;
            source_file file{folder, fs::relative(entry.path(), SDOF_SOURCE_DIR).replace_extension("").generic_string(), {}};
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);) file.lines.push_back(line);
            sources.push_back(file);
        }
    }
    return sources;
}

TEST(layering, folders_include_only_the_folders_below_them)
{
    std::vector<source_file> sources = project_sources();
    ASSERT_GT(sources.size(), 40u);
    for (const source_file& file : sources) {
        for (const std::string& line : file.lines) {
            std::smatch match;
            if (!std::regex_search(line, match, project_include)) continue;
            std::string target = match[1];
            EXPECT_TRUE(target == file.folder || may_include.at(file.folder).contains(target))
                << file.unit << " includes " << target << "/";
        }
    }
}

TEST(layering, system_interfaces_only_in_the_platform_layer)
{
    for (const source_file& file : project_sources()) {
        if (file.folder == "platform") continue;
        for (const std::string& line : file.lines)
            EXPECT_FALSE(std::regex_search(line, system_header)) << file.unit << ": " << line;
    }
}

TEST(layering, no_include_cycle_between_units)
{
    // A unit is a header and its source; an edge goes to every unit that either includes.
    std::map<std::string, std::set<std::string>> edges;
    for (const source_file& file : project_sources()) {
        edges[file.unit];
        for (const std::string& line : file.lines) {
            std::smatch match;
            if (!std::regex_search(line, match, project_include)) continue;
            std::string target = std::string(match[1]) + "/" + std::string(match[2]);
            if (target != file.unit) edges[file.unit].insert(target);
        }
    }
    // Depth-first search; a unit met again while still on the path closes a cycle.
    std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
    std::vector<std::string> path;
    std::function<void(const std::string&)> visit = [&](const std::string& unit) {
        state[unit] = 1;
        path.push_back(unit);
        for (const std::string& next : edges[unit]) {
            if (state[next] == 1) {
                std::string cycle;
                for (auto it = std::find(path.begin(), path.end(), next); it != path.end(); ++it) cycle += *it + " -> ";
                ADD_FAILURE() << "include cycle: " << cycle << next;
            } else if (state[next] == 0) {
                visit(next);
            }
        }
        path.pop_back();
        state[unit] = 2;
    };
    for (const auto& [unit, targets] : edges)
        if (state[unit] == 0) visit(unit);
}

}  // namespace
