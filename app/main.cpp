#include "app/run_sequence.h"
#include "platform/descriptor_io.h"
#include "platform/start_up_settings.h"

// Arguments and environment are received and ignored: the program has no options.
int main()
{
    using namespace sdof_frf;
    apply_start_up_settings();
    // Like every line of the program, its messages end in CR LF on every platform.
    const error_channel standard_error{standard_error_descriptor, "sdof_frf", "\r\n"};
    answer_source answers;
    attach_answer_source(answers, standard_input_descriptor);
    text_stream standard_output;
    attach_stream(standard_output, standard_output_descriptor, "standard output",
                  is_terminal(standard_output_descriptor), standard_error);
    return run_program({answers, standard_output, standard_error, ""});
}
