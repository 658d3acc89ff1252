/*
 * Drives run_parameter_dialogue from answer text in one memory file and captures its transcript in
 * another, then checks both the transcript and the system_parameters it returns. The cases cover a
 * full answer line, empty or unreadable input, out-of-range menu choices, both damping forms, an
 * integer read that stops at an exponent, the third of mass, stiffness and frequency derived from
 * the other two, end of input at each prompt, and random byte streams. Expected transcripts are
 * built from the shared prompt texts and passed through crlf before comparing.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "units/circle_constants.h"
#include "model/parameter_dialogue.h"
#include "model/system_parameters.h"
#include "stream/text_stream.h"
#include "tests/support/nan_and_infinity.h"
#include "tests/support/test_support.h"
#include "tests/support/transcript_texts.h"

namespace {

using namespace sdof_frf;

// The transcript text and the parameter fields from one run of the dialogue.
struct dialogue_run {
    std::string transcript;
    system_parameters fields;
};

// The input file holds the answers and the output file starts empty. stream_write_out runs before
// the output file's contents are read, and both files are closed only after their text has been
// copied into the result.
dialogue_run run_dialogue(const std::string& answers)
{
    int input = memory_file(answers);
    int output = memory_file("");
    answer_source source;
    attach_answer_source(source, input);
    text_stream transcript;
    attach_stream(transcript, output, "standard output", false, sdof_frf_messages(-1));
    system_parameters fields = run_parameter_dialogue(source, transcript);
    stream_write_out(transcript);
    dialogue_run result{descriptor_contents(output), fields};
    close_file(input);
    close_file(output);
    return result;
}

using namespace sdof_frf_test;

// The integer a menu answer left in its code field.
template <typename Code>
std::int32_t code(Code field)
{
    // Menu fields are compared as plain integers so that a fallback value can be checked directly.
    return static_cast<std::int32_t>(field);
}

TEST(dialogue, one_answer_line_answers_every_prompt)
{
    // With the typical answers, m = 1 kg and k = 1000 N/m give fn = √1000 / 2π ≈ 5.03 Hz, and ζ =
    // 0.05 gives the amplification factor 1 / (2·0.05) = 10.
    dialogue_run run = run_dialogue(typical_answers);
    EXPECT_EQ(run.transcript, crlf(typical_dialogue));
    const system_parameters& f = run.fields;
    EXPECT_EQ(code(f.unit_system), 2);
    EXPECT_EQ(code(f.input_method), 1);
    EXPECT_EQ(f.mass, 1.0);
    EXPECT_EQ(f.stiffness, 1000.0);
    EXPECT_EQ(f.natural_frequency, std::sqrt(1000.0) / two_pi);
    EXPECT_EQ(code(f.damping_format), 1);
    EXPECT_EQ(f.damping_ratio, 0.05);
    EXPECT_EQ(f.amplification_factor, 10.0);
    EXPECT_EQ(f.frequency_step, 1.0);
}

// Each input either ends or fails the first read. The menus still fall back to choice 1, the
// quantities stay 0, fn is the default NaN, damping_format stays 0 and the ratio becomes infinity.
// same_bits also tells apart the sign of zero and the NaN pattern.
TEST(dialogue, empty_or_unreadable_input_completes_with_the_fallbacks)
{
    for (const char* answers : {"", "abc", "\n\n\n"}) {
        dialogue_run run = run_dialogue(answers);
        const system_parameters& f = run.fields;
        EXPECT_EQ(code(f.unit_system), 1) << answers;
        EXPECT_EQ(code(f.input_method), 1);
        EXPECT_TRUE(same_bits(f.mass, 0.0));
        EXPECT_TRUE(same_bits(f.stiffness, 0.0));
        EXPECT_TRUE(same_bits(f.natural_frequency, default_nan));
        EXPECT_EQ(code(f.damping_format), 0);
        EXPECT_TRUE(same_bits(f.amplification_factor, 0.0));
        EXPECT_EQ(f.damping_ratio, infinity);
        EXPECT_TRUE(same_bits(f.frequency_step, 0.0));
        // Every prompt is still printed, as is the damping warning, and the summary shows zero
        // mass and stiffness.
        const std::string expected = units_prompts + method_prompts + "\n Enter mass (lbm) \n" +
                                     "\n Enter stiffness (lbf/in) \n" + damping_format_prompt + q_prompt + damping_warning +
                                     step_prompt +
                                     "\n\n\n Input Summary:\n\n"
                                     " m=       0 lbm     \n"
                                     " k=       0 lbf/in  \n"
                                     "\n     fn=  -1.#IO Hz      \n"
                                     "      Q=       0 Hz      \n"
                                     "   damp=   1.#IO Hz      \n";
        EXPECT_EQ(run.transcript, crlf(expected)) << answers;
    }
}

// Choices 0, 3 and −1 fall back to 1. 4294967297 is 2³² + 1, which leaves units at 1 while method
// 3 is kept and asks for stiffness first.
TEST(dialogue, menu_answers_out_of_range_fall_back_to_the_first_choice)
{
    struct row {
        const char* answers;
        std::int32_t unit_system;
        std::int32_t input_method;
        const char* first_prompt;
    } rows[] = {
        {"2 1", 2, 1, "\n Enter mass (kg) \n"},
        {"0 1", 1, 1, "\n Enter mass (lbm) \n"},
        {"3 1", 1, 1, "\n Enter mass (lbm) \n"},
        {"-1 1", 1, 1, "\n Enter mass (lbm) \n"},
        {"4294967297 3", 1, 3, "\n Enter stiffness (lbf/in) \n"},
        {"2 0", 2, 1, "\n Enter mass (kg) \n"},
        {"2 4", 2, 1, "\n Enter mass (kg) \n"},
        {"2 2", 2, 2, "\n Enter mass (kg) \n"},
        {"2 3", 2, 3, "\n Enter stiffness (N/m) \n"},
    };
    for (const auto& r : rows) {
        dialogue_run run = run_dialogue(r.answers);
        EXPECT_EQ(code(run.fields.unit_system), r.unit_system) << r.answers;
        EXPECT_EQ(code(run.fields.input_method), r.input_method) << r.answers;
        // A find result of 0 means the transcript begins with both menus followed by the prompt
        // for the first quantity.
        EXPECT_EQ(run.transcript.find(crlf(units_prompts + method_prompts + r.first_prompt)), 0u) << r.answers;
    }
}

// Q = 1 / (2ζ), so ζ = 1 gives Q = 0.5, ζ = 0 gives infinity and −0 gives −infinity. The warning
// appears for ζ = 1 and for ζ = infinity (from Q = 0), but not for 0.99, 0 or negative ratios. Any
// format other than 1 (0, 2, 7, −1) asks for Q.
TEST(dialogue, damping_in_either_form_and_its_warning)
{
    struct row {
        const char* damping_answers;  // format and value
        double damping_ratio;
        double amplification_factor;
        bool asks_q;
        bool warns;
    } rows[] = {
        {"1 0.05", 0.05, 10.0, false, false},
        {"1 1", 1.0, 0.5, false, true},
        {"1 0.99", 0.99, 1.0 / (0.99 + 0.99), false, false},
        {"1 0", 0.0, infinity, false, false},
        {"1 -0.05", -0.05, -10.0, false, false},
        {"1 -0", -0.0, -infinity, false, false},
        {"2 10", 0.05, 10.0, true, false},
        {"2 0.5", 1.0, 0.5, true, true},
        {"2 0", infinity, 0.0, true, true},
        {"2 -10", -0.05, -10.0, true, false},
        {"0 10", 0.05, 10.0, true, false},
        {"7 10", 0.05, 10.0, true, false},
        {"-1 10", 0.05, 10.0, true, false},
        {"4294967297 0.05", 0.05, 10.0, false, false},  // wraps to 1: the damping ratio
    };
    for (const auto& r : rows) {
        // Metric units, method 1, m = 1, k = 1000, then the damping answers, then a frequency step
        // of 1.
        dialogue_run run = run_dialogue(std::string("2 1 1 1000 ") + r.damping_answers + " 1");
        EXPECT_TRUE(same_bits(run.fields.damping_ratio, r.damping_ratio)) << r.damping_answers;
        EXPECT_TRUE(same_bits(run.fields.amplification_factor, r.amplification_factor)) << r.damping_answers;
        // Only the prompt matching the chosen format is required. The other one may also appear.
        EXPECT_EQ(run.transcript.find(crlf(r.asks_q ? q_prompt : ratio_prompt)) != std::string::npos, true)
            << r.damping_answers;
        EXPECT_EQ(run.transcript.find(crlf(damping_warning)) != std::string::npos, r.warns) << r.damping_answers;
    }
}

// The integer read takes the "1" of "1e3" and stops at "e", so units are 1. Every read after that
// fails, which leaves the method at its fallback, mass and step at 0 and damping_format at 0.
TEST(dialogue, an_integer_prompt_stops_at_an_exponent_and_every_later_read_fails)
{
    dialogue_run run = run_dialogue("1e3 2 1 1000 1 0.05 1");
    const system_parameters& f = run.fields;
    EXPECT_EQ(code(f.unit_system), 1);
    EXPECT_EQ(code(f.input_method), 1);
    EXPECT_EQ(f.mass, 0.0);
    EXPECT_EQ(code(f.damping_format), 0);
    EXPECT_EQ(f.frequency_step, 0.0);
}

// A null summary_lines skips the transcript check for that row.
struct relation_row {
    const char* answers;  // units, method, two quantities
    double mass;
    double stiffness;
    double natural_frequency;
    const char* summary_lines;
};

// Method 1 takes m and k, method 2 takes m and fn (k = (2πfn)²m), and method 3 takes k and fn (m =
// k/(2πfn)²). 386 lbm becomes a mass of 1, so English 386 lbm with 1000 lbf/in gives the same fn
// as 1 kg with 1000 N/m. Zero mass gives fn infinity, 0/0 gives NaN, a negative mass with positive
// k gives NaN, and a negative fn still squares to a positive k.
TEST(dialogue, the_third_quantity_follows_from_the_two_entered)
{
    const double fn_1000 = std::sqrt(1000.0) / two_pi;
    const double nan = default_nan;
    const relation_row rows[] = {
        {"2 1 1 1000", 1.0, 1000.0, fn_1000, " m=       1 kg     \n k=    1000 N/m    \n"},
        {"1 1 386 1000", 1.0, 1000.0, fn_1000, " m=     386 lbm     \n k=    1000 lbf/in  \n"},
        {"1 2 10 20", 10.0 * lbm_to_internal_mass, (two_pi * 20.0) * (two_pi * 20.0) * (10.0 * lbm_to_internal_mass), 20.0,
         " m=      10 lbm     \n k=   409.1 lbf/in  \n"},
        {"1 3 1000 5.032921210448704", 1000.0 / ((two_pi * 5.032921210448704) * (two_pi * 5.032921210448704)), 1000.0,
         5.032921210448704, " m=     386 lbm     \n k=    1000 lbf/in  \n"},
        {"1 1 0 1000", 0.0, 1000.0, infinity, nullptr},
        {"2 1 0 0", 0.0, 0.0, nan, nullptr},
        {"2 1 -1 1000", -1.0, 1000.0, nan, nullptr},
        {"2 1 -1 -1000", -1.0, -1000.0, fn_1000, nullptr},
        {"2 3 1000 0", infinity, 1000.0, 0.0, nullptr},
        {"2 3 0 0", nan, 0.0, 0.0, nullptr},
        {"2 3 -1000 0", -infinity, -1000.0, 0.0, nullptr},
        {"2 2 1 -5", 1.0, (two_pi * 5.0) * (two_pi * 5.0), -5.0, nullptr},
        {"1 1 0 5", 0.0, 5.0, infinity, " m=       0 lbm     \n"},
    };
    for (const relation_row& r : rows) {
        // The damping and step answers are appended so that each run completes.
        dialogue_run run = run_dialogue(std::string(r.answers) + " 1 0.05 1");
        EXPECT_TRUE(same_bits(run.fields.mass, r.mass)) << r.answers << ": " << run.fields.mass;
        EXPECT_TRUE(same_bits(run.fields.stiffness, r.stiffness)) << r.answers << ": " << run.fields.stiffness;
        EXPECT_TRUE(same_bits(run.fields.natural_frequency, r.natural_frequency))
            << r.answers << ": " << run.fields.natural_frequency;
        if (r.summary_lines) {
            EXPECT_NE(run.transcript.find(crlf(r.summary_lines)), std::string::npos) << r.answers;
        }
    }
}

TEST(dialogue, end_of_input_at_any_prompt_still_completes_it)
{
    const char* const answers[] = {"2", "1", "1", "1000", "1", "0.05", "1"};
    // For each count from 0 to 7 answers, given one per line, the dialogue still reaches the step
    // prompt and ends its summary with " Hz". The step is 1 only when all seven answers are
    // present.
    for (int given = 0; given <= 7; ++given) {
        std::string text;
        for (int i = 0; i < given; ++i) text += std::string(answers[i]) + "\n";
        dialogue_run run = run_dialogue(text);
        EXPECT_NE(run.transcript.find(crlf(step_prompt)), std::string::npos) << given;
        EXPECT_TRUE(run.transcript.ends_with(" Hz      \r\n")) << given;
        EXPECT_EQ(run.fields.frequency_step, given == 7 ? 1.0 : 0.0) << given;
    }
}

TEST(dialogue, arbitrary_bytes_are_answered_by_the_reading_rules)
{
    // Streams mostly of number characters, white space and a few arbitrary bytes: the
    // dialogue always completes with its menus in range.
    std::mt19937 random(2026);
    // Digits are repeated to weight them well above the signs, dots, exponents and white space.
    const std::string alphabet = "0123456789012345678901234567890123456789+-..eE \n\t\r";
    for (int trial = 0; trial < 3000; ++trial) {
        std::string text(random() % 120, ' ');
        // Each stream has 0 to 119 characters, and about one in sixteen is an arbitrary byte
        // rather than an alphabet character.
        for (char& c : text) c = random() % 16 == 0 ? static_cast<char>(random()) : alphabet[random() % alphabet.size()];
        dialogue_run run = run_dialogue(text);
        EXPECT_TRUE(code(run.fields.unit_system) == 1 || code(run.fields.unit_system) == 2);
        EXPECT_TRUE(code(run.fields.input_method) >= 1 && code(run.fields.input_method) <= 3);
        // ASSERT stops at the first transcript without a complete summary and prints the stream
        // that caused it.
        ASSERT_TRUE(run.transcript.ends_with(" Hz      \r\n")) << text;
    }
}

}  // namespace
