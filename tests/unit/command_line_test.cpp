// Each command's options have one home, its table: --help is made from it, and the manual page
// and the README's synopsis must name exactly the same options.
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "fit/fit_options.h"
#include "plot/plot_options.h"
#include "results/function_catalogue.h"
#include "run_command/run_options.h"

namespace {

using namespace sdof_frf;

std::string source_file(const std::string& name)
{
    std::ifstream in(std::string(SDOF_SOURCE_DIR) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> options_named_in(const std::string& text)
{
    static const std::regex option(R"(--[a-z](?:[a-z-]*[a-z])?)");
    std::set<std::string> names;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), option); match != std::sregex_iterator(); ++match)
        names.insert(match->str());
    return names;
}

// The manual page's text with its escaped hyphens as hyphens.
std::string manual_page_of(const std::string& command)
{
    return std::regex_replace(source_file("man/" + command + ".1.in"), std::regex(R"(\\-)"), "-");
}

// The README's synopsis of a command: the indented block after its heading.
std::string readme_synopsis_of(const std::string& command)
{
    const std::string readme = source_file("README.md");
    const std::size_t heading = readme.find("### `" + command + "`\n");
    if (heading == std::string::npos) return {};
    std::istringstream lines(readme.substr(heading));
    std::string line, block;
    bool in_block = false;
    while (std::getline(lines, line)) {
        const bool indented = line.starts_with("    ");
        if (in_block && !indented) break;
        if (indented) {
            in_block = true;
            block += line + "\n";
        }
    }
    return block;
}

TEST(command_line, help_the_manual_page_and_the_readme_name_the_same_options)
{
    for (const command_spec* command : {&run_command_spec(), &plot_command_spec(), &fit_command_spec()}) {
        std::set<std::string> expected = {"--help", "--version"};
        for (const option_spec& option : command->options) expected.insert(std::string(option.name));
        const std::string name(command->name);
        EXPECT_EQ(options_named_in(help_text(*command)), expected) << name << ": --help";
        EXPECT_EQ(options_named_in(manual_page_of(name)), expected) << name << ": manual page";
        EXPECT_EQ(options_named_in(readme_synopsis_of(name)), expected) << name << ": README synopsis";
    }
}

TEST(command_line, help_puts_each_option_s_text_in_one_column)
{
    const std::string help = help_text(run_command_spec());
    EXPECT_TRUE(help.starts_with("Usage: sdof_frf_run --units english|metric\n")) << help;
    EXPECT_NE(help.find("\n  --mass M                 the mass (greater than 0)\n"), std::string::npos) << help;
    EXPECT_NE(help.find("\n  --natural-frequency F    the undamped natural frequency in Hz (greater than 0)\n"
                        "                           (exactly two of these three; the third is derived)\n"),
              std::string::npos)
        << help;
    EXPECT_NE(help.find("\n  --help                   show this text\n"), std::string::npos);
}

// The counts the README and the manual pages state are the catalogue's: functions seven (of a
// force), three (of the base's motion) or ten; panels up to twice the functions and the Nyquist
// plot.
TEST(command_line, the_counts_of_functions_and_panels_stated_are_the_catalogue_s)
{
    std::size_t force = 0;
    for (transfer_function function : all_transfer_functions) force += is_force_function(function);
    const std::set<long> function_counts = {static_cast<long>(force), static_cast<long>(transfer_function_count - force),
                                            static_cast<long>(transfer_function_count)};
    const long panels = 2 * static_cast<long>(transfer_function_count) + 1;
    const std::map<std::string, long> words = {{"three", 3}, {"seven", 7}, {"ten", 10}, {"eleven", 11},
                                               {"fifteen", 15}, {"twenty-one", 21}};
    static const std::regex stated(R"(\b(three|seven|ten|eleven|fifteen|twenty-one|[0-9]+) (?:response )?(functions|panels)\b)");
    for (const std::string name : {"README.md", "man/sdof_frf.1.in", "man/sdof_frf_run.1.in", "man/sdof_frf_plot.1.in",
                                   "man/sdof_frf_fit.1.in"}) {
        const std::string text = std::regex_replace(source_file(name), std::regex(R"(\s+)"), " ");
        for (auto match = std::sregex_iterator(text.begin(), text.end(), stated); match != std::sregex_iterator(); ++match) {
            const std::string count = (*match)[1];
            const long value = words.contains(count) ? words.at(count) : std::stol(count);
            if ((*match)[2] == "panels") {
                EXPECT_EQ(value, panels) << name << ": " << match->str();
            } else {
                EXPECT_TRUE(function_counts.contains(value)) << name << ": " << match->str();
            }
        }
    }
}

// The README says what its first command installs: exactly the build set of the package script
// (which CI checks against what configuring the commands finds).
TEST(command_line, the_readme_names_the_packages_its_first_command_installs)
{
    const std::string script = source_file("packaging/install_packages.sh");
    const std::smatch set = [&script] {
        std::smatch found;
        std::regex_search(script, found, std::regex(R"(\nbuild_packages=\(([^)]*)\))"));
        return found;
    }();
    ASSERT_FALSE(set.empty());
    const std::string readme = std::regex_replace(source_file("README.md"), std::regex(R"(\s+)"), " ");
    std::smatch listed;
    ASSERT_TRUE(std::regex_search(readme, listed, std::regex(R"(where they are missing: `([^`]*)`\):)")));
    EXPECT_EQ(listed[1].str(), std::regex_replace(set[1].str(), std::regex(R"(\s+)"), " "));
}

}  // namespace
