#include "platform/system_reason.h"

#include <cstring>

namespace sdof_frf {

const char* system_reason(int error) { return std::strerror(error); }

}  // namespace sdof_frf
