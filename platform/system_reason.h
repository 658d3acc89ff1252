#pragma once

namespace sdof_frf {

// The operating system's own words for one of its error numbers, as the platform's calls
// return them ("No space left on device"), without a line end.
struct reason_text {
    char text[256];
};
reason_text system_reason(int error);

}  // namespace sdof_frf
