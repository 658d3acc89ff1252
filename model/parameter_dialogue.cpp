/*
 * Asks the model's questions in a fixed order: units, input method, the two model quantities that
 * method names, damping, then the frequency step. Each step writes into one shared
 * system_parameters that later steps read, and the input summary closes the dialogue. The units
 * come first because the mass prompt and stored_mass depend on them. The input method decides
 * which two quantities are asked before the third is derived. Invalid codes for units and input
 * method are replaced by the first choice, while the damping code is kept as answered.
 */
#include "model/parameter_dialogue.h"

#include "model/answer_reading.h"
#include "model/input_summary.h"
#include "stream/print_formatted.h"

namespace sdof_frf {

namespace {

// The two ends of the dialogue, handed from step to step.
struct console {
    answer_source& answers;
    text_stream& output;
};

void say(console& io, std::string_view text) { print_text(io.output, text); }

// A menu answer goes into its code field as the integer it was; a read that fails leaves it.
template <typename Code>
void read_code_answer(console& io, Code& field)
{
    // The code goes through the 32-bit integer the reader fills and back again, so any 32-bit
    // answer becomes a code, valid or not, for the caller to check.
    std::int32_t value = static_cast<std::int32_t>(field);
    read_integer_answer(io.answers, value);
    field = static_cast<Code>(value);
}

void ask_units(console& io, system_parameters& model)
{
    say(io, "\n Select units             ");
    say(io, "\n 1=English   2=metric    \n");
    read_code_answer(io, model.unit_system);
    // Any code other than the two valid ones falls back to English units.
    if (model.unit_system != units::english && model.unit_system != units::metric) model.unit_system = units::english;
}

void ask_input_method(console& io, system_parameters& model)
{
    say(io, "\n\n Select input data method:      ");
    say(io, "\n 1 = mass & stiffness             ");
    say(io, "\n 2 = mass & natural frequency     ");
    say(io, "\n 3 = stiffness & natural frequency \n");
    read_code_answer(io, model.input_method);
    switch (model.input_method) {
    case model_input::mass_and_stiffness:
    case model_input::mass_and_natural_frequency:
    case model_input::stiffness_and_natural_frequency: break;
    // Any other answer becomes mass and stiffness, the same choice that ask_model_quantities and
    // derive_third_quantity take by default.
    default: model.input_method = model_input::mass_and_stiffness;
    }
}

void ask_mass(console& io, system_parameters& model)
{
    say(io, model.unit_system == units::english ? "\n Enter mass (lbm) \n" : "\n Enter mass (kg) \n");
    read_real_answer(io.answers, model.mass);
    // From here on the mass is held in internal units, which derive_third_quantity and the summary
    // expect; with English units an answer of 1 lbm is stored as about 0.00259.
    model.mass = stored_mass(model.mass, model.unit_system);  // before the next prompt
}

void ask_stiffness(console& io, system_parameters& model)
{
    say(io, model.unit_system == units::english ? "\n Enter stiffness (lbf/in) \n" : "\n Enter stiffness (N/m) \n");
    read_real_answer(io.answers, model.stiffness);
}

void ask_natural_frequency(console& io, system_parameters& model)
{
    say(io, "\n Enter natural frequency (Hz) \n");
    read_real_answer(io.answers, model.natural_frequency);
}

void ask_model_quantities(console& io, system_parameters& model)
{
    switch (model.input_method) {
    case model_input::mass_and_natural_frequency:
        ask_mass(io, model);
        ask_natural_frequency(io, model);
        break;
    case model_input::stiffness_and_natural_frequency:
        ask_stiffness(io, model);
        ask_natural_frequency(io, model);
        break;
    default:
        ask_mass(io, model);
        ask_stiffness(io, model);
        break;
    }
    // Derived only after both answers are stored, so an entered mass has already been converted.
    derive_third_quantity(model);
}

void ask_damping(console& io, system_parameters& model)
{
    say(io, "\n Enter damping format. \n 1= damping ratio   2= Q \n");
    read_code_answer(io, model.damping_format);
    // Only code 1 asks for the ratio; 2 and any other answer ask for Q.
    if (model.damping_format == damping_input::damping_ratio) {
        say(io, "\n Enter damping ratio (typically 0.05) ");
        read_real_answer(io.answers, model.damping_ratio);
    } else {
        say(io, "\n Enter amplification factor Q (typically 10) ");
        read_real_answer(io.answers, model.amplification_factor);
    }
    // Run before the check below so that an entered Q is tested through its ratio: Q = 0.4 gives
    // 1/(0.4+0.4) = 1.25 and the warning.
    derive_other_damping_form(model);
    // A warning only: the ratio is used as it is. A NaN compares false and passes silently.
    if (model.damping_ratio >= 1.0) say(io, "\n Error:  damping value must be < 1 \n");
}

void ask_frequency_step(console& io, system_parameters& model)
{
    say(io, "\n\n Enter the frequency step (Hz)  ( Typically <= 1 ) \n");
    read_real_answer(io.answers, model.frequency_step);
}

}  // namespace

system_parameters run_parameter_dialogue(answer_source& answers, text_stream& output)
{
    console io{answers, output};
    system_parameters model{};
    ask_units(io, model);
    ask_input_method(io, model);
    ask_model_quantities(io, model);
    ask_damping(io, model);
    ask_frequency_step(io, model);
    // The summary shows the derived quantities, so it comes after every step has run.
    print_input_summary(model, output);
    return model;
}

}  // namespace sdof_frf
