#include "platform/descriptor_io.h"

#include "platform/windows/windows_handles.h"

namespace sdof_frf {

int write_all(int descriptor, const char* bytes, std::size_t length)
{
    HANDLE handle = handle_of(descriptor);
    while (length > 0) {
        DWORD chunk = length > 0x40000000u ? 0x40000000u : static_cast<DWORD>(length);
        DWORD written = 0;
        if (!WriteFile(handle, bytes, chunk, &written, nullptr)) return static_cast<int>(GetLastError());
        if (written == 0) return ERROR_WRITE_FAULT;
        bytes += written;
        length -= written;
    }
    return 0;
}

long read_some(int descriptor, unsigned char* into, std::size_t room)
{
    DWORD chunk = room > 0x40000000u ? 0x40000000u : static_cast<DWORD>(room);
    DWORD got = 0;
    if (ReadFile(handle_of(descriptor), into, chunk, &got, nullptr)) return static_cast<long>(got);
    DWORD error = GetLastError();
    // The writer of a pipe has gone: that is the end of the input, not a failure.
    return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF ? 0 : -1;
}

bool is_terminal(int descriptor)
{
    // A console, not merely a character device: the C runtime's isatty is true for NUL too.
    DWORD mode;
    return GetConsoleMode(handle_of(descriptor), &mode) != 0;
}

int close_descriptor(int descriptor)
{
    if (_close(descriptor) == 0) return 0;
    DWORD error = GetLastError();  // what CloseHandle met, when it was called
    return error != 0 ? static_cast<int>(error) : static_cast<int>(ERROR_INVALID_HANDLE);
}

}  // namespace sdof_frf
