#include "model/input_summary.h"

#include "stream/print_formatted.h"

namespace sdof_frf {

void print_input_summary(const system_parameters& model, text_stream& output, summary_labels labels)
{
    print_text(output, "\n\n\n Input Summary:\n\n");
    if (model.unit_system == units::english) {
        print_formatted(output, " m=%8.4g lbm     \n", model.mass * internal_mass_to_lbm);
        print_formatted(output, " k=%8.4g lbf/in  \n", model.stiffness);
    } else {
        print_formatted(output, " m=%8.4g kg     \n", model.mass);
        print_formatted(output, " k=%8.4g N/m    \n", model.stiffness);
    }
    print_formatted(output, "\n     fn=%8.4g Hz      \n", model.natural_frequency);
    if (model.hysteretic) {
        print_formatted(output, "    eta=%8.4g\n", model.loss_factor);
        return;
    }
    if (labels == summary_labels::dimensionless) {
        print_formatted(output, "      Q=%8.4g\n", model.amplification_factor);
        print_formatted(output, "   damp=%8.4g\n", model.damping_ratio);
        return;
    }
    // "Hz" after Q and the damping ratio, though both are pure numbers, is the program's own
    // text of long standing: scripts compare transcripts against it, so it stays.
    print_formatted(output, "      Q=%8.4g Hz      \n", model.amplification_factor);
    print_formatted(output, "   damp=%8.4g Hz      \n", model.damping_ratio);
}

}  // namespace sdof_frf
