// Any line through sdof_frf_plot's result-line parser: a line it accepts is one the program
// could have written, so the renderer writes its values back to the very same text.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "results/result_line.h"
#include "text/number_text.h"
#include "text/number_text_limits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace sdof_frf;
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    double values[3];
    if (!parse_result_line(line, values)) return 0;
    std::string again = " ";
    for (double value : values) {
        char text[number_text_capacity];
        again.append(text, e_style_text(value, 6, text)).append(" ");
    }
    FUZZ_CHECK(again == line);
    return 0;
}
