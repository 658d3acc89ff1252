#pragma once

#include <cstdint>

#include "model/answer_source.h"

namespace sdof_frf {

// Reads one answer into its field. A read that finds no number leaves the field unchanged;
// the character that ends a number stays for the next read.
void read_integer_answer(answer_source& source, std::int32_t& field);
void read_real_answer(answer_source& source, double& field);

// The most characters after the sign that a real answer may take. The program has always read
// numbers through a buffer of 350 characters with its terminating NUL; answer files written for
// it must keep their meaning, so a 350th character starts the next read.
inline constexpr int longest_real_answer = 349;

}  // namespace sdof_frf
