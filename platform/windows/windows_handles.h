#pragma once
// The Windows handle behind a C runtime descriptor, for the files of this folder only.
#include <io.h>
#include <windows.h>

namespace sdof_frf {

inline HANDLE handle_of(int descriptor) { return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)); }

}  // namespace sdof_frf
