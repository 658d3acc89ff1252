#pragma once

#include <cstddef>

namespace sdof_frf {

// E-style and g-style texts, as "%.<precision>e" and "%.<precision>g" write them, without
// field padding; each returns the number of characters written to `text`, which must hold
// number_text_capacity characters (number_text_limits.h).
std::size_t e_style_text(double value, int precision, char* text);
std::size_t g_style_text(double value, int precision, char* text);

}  // namespace sdof_frf
