#include "platform/result_file.h"

#include <fcntl.h>

#include "platform/windows/windows_handles.h"

namespace sdof_frf {

result_file_opening open_result_file(const char* path)
{
    // Shared for reading and writing: holding the file never locks another program out.
    HANDLE handle = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {-1, static_cast<int>(GetLastError()), false};
    int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(handle);
        return {-1, ERROR_TOO_MANY_OPEN_FILES, false};
    }
    return {descriptor, 0, false};
}

int empty_result_file(int descriptor)
{
    HANDLE handle = handle_of(descriptor);
    if (GetFileType(handle) != FILE_TYPE_DISK) return 0;  // NUL, a pipe: written to as they are
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle, &size)) return static_cast<int>(GetLastError());
    if (size.QuadPart == 0) return 0;
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) || !SetEndOfFile(handle))
        return static_cast<int>(GetLastError());
    return 0;
}

}  // namespace sdof_frf
