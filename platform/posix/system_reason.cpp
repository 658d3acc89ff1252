/*
 * Copies strerror's words for an error number into a zeroed buffer, cut one byte short so it
 * always ends in a zero.
 */
#include "platform/system_reason.h"

#include <cstring>

namespace sdof_frf {

reason_text system_reason(int error)
{
    reason_text reason{};
    std::strncpy(reason.text, std::strerror(error), sizeof reason.text - 1);
    return reason;
}

}  // namespace sdof_frf
