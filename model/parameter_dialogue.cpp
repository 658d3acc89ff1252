#include "model/parameter_dialogue.h"

#include "model/answer_reading.h"
#include "model/input_summary.h"
#include "text/print_formatted.h"

namespace sdof_frf {

namespace {

// The two ends of the dialogue, handed from step to step.
struct console {
    answer_source& answers;
    text_stream& output;
};

void say(console& io, const char* text) { print_formatted(io.output, text); }

void ask_units(console& io, system_parameters& model)
{
    say(io, "\n Select units             ");
    say(io, "\n 1=English   2=metric    \n");
    read_integer_answer(io.answers, model.unit_system);
    if (model.unit_system != 1 && model.unit_system != 2) model.unit_system = 1;
}

void ask_input_method(console& io, system_parameters& model)
{
    say(io, "\n\n Select input data method:      ");
    say(io, "\n 1 = mass & stiffness             ");
    say(io, "\n 2 = mass & natural frequency     ");
    say(io, "\n 3 = stiffness & natural frequency \n");
    read_integer_answer(io.answers, model.input_method);
    int method = model.input_method;
    if (method != 1 && method != 2 && method != 3) model.input_method = 1;
}

void ask_mass(console& io, system_parameters& model, bool english)
{
    say(io, english ? "\n Enter mass (lbm) \n" : "\n Enter mass (kg) \n");
    read_real_answer(io.answers, model.mass);
    if (english) model.mass = model.mass * lbm_to_internal_mass;
}

void ask_stiffness(console& io, system_parameters& model, bool english)
{
    say(io, english ? "\n Enter stiffness (lbf/in) \n" : "\n Enter stiffness (N/m) \n");
    read_real_answer(io.answers, model.stiffness);
}

void ask_natural_frequency(console& io, system_parameters& model)
{
    say(io, "\n Enter natural frequency (Hz) \n");
    read_real_answer(io.answers, model.natural_frequency);
}

void ask_model_quantities(console& io, system_parameters& model)
{
    bool english = model.unit_system == 1;
    switch (model.input_method) {
    case 1:
        ask_mass(io, model, english);
        ask_stiffness(io, model, english);
        model.natural_frequency = natural_frequency_from(model.stiffness, model.mass);
        break;
    case 2:
        ask_mass(io, model, english);
        ask_natural_frequency(io, model);
        model.stiffness = stiffness_from(model.mass, model.natural_frequency);
        break;
    default:
        ask_stiffness(io, model, english);
        ask_natural_frequency(io, model);
        model.mass = mass_from(model.stiffness, model.natural_frequency);
        break;
    }
}

void ask_damping(console& io, system_parameters& model)
{
    say(io, "\n Enter damping format. \n 1= damping ratio   2= Q \n");
    read_integer_answer(io.answers, model.damping_format);
    if (model.damping_format == 1) {
        say(io, "\n Enter damping ratio (typically 0.05) ");
        read_real_answer(io.answers, model.damping_ratio);
        model.amplification_factor = amplification_factor_from(model.damping_ratio);
    } else {
        say(io, "\n Enter amplification factor Q (typically 10) ");
        read_real_answer(io.answers, model.amplification_factor);
        model.damping_ratio = damping_ratio_from(model.amplification_factor);
    }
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
    print_input_summary(model, output);
    return model;
}

}  // namespace sdof_frf
