/*
 * Reads, writes, opens and closes C runtime descriptors on Windows through the system's own file
 * calls, and reports failures as Windows error numbers, not errno. Reads and writes turn each
 * descriptor into its HANDLE through handle_of. Files are opened with CreateFileA, shared for
 * reading, writing and deleting, then wrapped as binary descriptors by _open_osfhandle. When that
 * wrapping fails, the handle is closed again. A pipe whose writer has gone counts as the end of
 * input when read, and is_broken_pipe names the errors that the same case gives when writing.
 */
#include "platform/descriptor_io.h"

#include <fcntl.h>

#include "platform/windows/windows_handles.h"

namespace sdof_frf {

int write_all(int descriptor, const char* bytes, std::size_t length)
{
    HANDLE handle = handle_of(descriptor);
    while (length > 0) {
        // WriteFile takes a 32-bit count, so at most 1 GiB goes out per call: 3 GiB takes three
        // passes, each repeated on a short write.
        DWORD chunk = length > 0x40000000u ? 0x40000000u : static_cast<DWORD>(length);
        DWORD written = 0;
        if (!WriteFile(handle, bytes, chunk, &written, nullptr)) return static_cast<int>(GetLastError());
        // A call that succeeds but moves no byte would loop forever, so it counts as a write
        // fault.
        if (written == 0) return ERROR_WRITE_FAULT;
        bytes += written;
        length -= written;
    }
    return 0;
}

long read_some(int descriptor, unsigned char* into, std::size_t room, int* error)
{
    DWORD chunk = room > 0x40000000u ? 0x40000000u : static_cast<DWORD>(room);
    DWORD got = 0;
    if (ReadFile(handle_of(descriptor), into, chunk, &got, nullptr)) return static_cast<long>(got);
    DWORD last_error = GetLastError();
    // The writer of a pipe has gone: that is the end of the input, not a failure.
    if (last_error == ERROR_BROKEN_PIPE || last_error == ERROR_HANDLE_EOF) return 0;
    if (error) *error = static_cast<int>(last_error);
    return -1;
}

file_opening open_for_reading(const char* path)
{
    HANDLE handle = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {-1, static_cast<int>(GetLastError())};
    // When wrapping fails, the handle is still this function's to close, and the C runtime gives
    // no Windows error, so ERROR_TOO_MANY_OPEN_FILES is reported.
    int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(handle);
        return {-1, ERROR_TOO_MANY_OPEN_FILES};
    }
    return {descriptor, 0};
}

file_opening open_for_writing(const char* path)
{
    // TRUNCATE_EXISTING empties an existing file and fails on a missing one, so no new file is
    // ever made here.
    HANDLE handle = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {-1, static_cast<int>(GetLastError())};
    int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(handle);
        return {-1, ERROR_TOO_MANY_OPEN_FILES};
    }
    return {descriptor, 0};
}

bool is_broken_pipe(int error) { return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE; }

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
