#include <cmath>

#include <gtest/gtest.h>

#include "plot/result_files.h"

namespace {

using namespace sdof_frf;

TEST(result_value, exact_texts_only)
{
    struct row {
        const char* text;
        bool accepted;
        double value;
    } rows[] = {
        {"1.000000e+003", true, 1000.0},   {"-1.800000e+002", true, -180.0}, {"5.000000e-001", true, 0.5},
        {"1.#INF00e+000", true, INFINITY}, {"-1.#INF00e+000", true, -INFINITY},
        {"1.000000e+03", false, 0},        {"1.0000000e+003", false, 0},     {"1000", false, 0},
        {"+1.000000e+003", false, 0},      {"1.000000E+003", false, 0},      {"", false, 0},
        {"nan", false, 0},
    };
    for (const auto& r : rows) {
        double value = 0.0;
        EXPECT_EQ(parse_result_value(r.text, value), r.accepted) << r.text;
        if (r.accepted) {
            EXPECT_EQ(value, r.value) << r.text;
        }
    }
    for (const char* text : {"-1.#IND00e+000", "1.#QNAN0e+000", "-1.#SNAN0e+000"}) {
        double value = 0.0;
        EXPECT_TRUE(parse_result_value(text, value) && std::isnan(value)) << text;
    }
}

}  // namespace
