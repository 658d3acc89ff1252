#include "platform/start_up_settings.h"

#include <cfenv>
#include <cstdlib>
#include <fcntl.h>
#include <float.h>

#include "platform/windows/windows_handles.h"

namespace sdof_frf {

standard_descriptors open_missing_standard_descriptors()
{
    // A standard descriptor without a handle (a program started without one) gets the null
    // device, so that no file opened later can take its place.
    bool closed[3] = {false, false, false};
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (_get_osfhandle(descriptor) >= 0) continue;
        closed[descriptor] = true;
        int opened = _open("NUL", _O_RDWR | _O_BINARY);
        if (opened >= 0 && opened != descriptor) {
            _dup2(opened, descriptor);
            _close(opened);
        }
    }
    return {closed[0], closed[1], closed[2]};
}

// Windows has no such signal: a write to a pipe without a reader fails.
void ignore_broken_pipes() {}

void end_as_broken_pipe() { std::_Exit(1); }

standard_descriptors apply_start_up_settings()
{
    const standard_descriptors found = open_missing_standard_descriptors();
    // Bytes as they are: no CR LF made LF on input, no end of input at Ctrl+Z, no CR added.
    for (int descriptor = 0; descriptor <= 2; ++descriptor) _setmode(descriptor, _O_BINARY);
    // Round to nearest in double precision; nothing traps, so 0/0 gives the default NaN.
    std::fesetround(FE_TONEAREST);
    std::feclearexcept(FE_ALL_EXCEPT);
    _controlfp(_MCW_EM, _MCW_EM);
    return found;
}

}  // namespace sdof_frf
