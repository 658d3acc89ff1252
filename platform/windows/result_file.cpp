#include "platform/result_file.h"

#include <fcntl.h>

#include "platform/windows/windows_handles.h"

namespace sdof_frf {

namespace {

// The lock covers one byte far beyond the end of any file: a lock of Windows keeps others from
// the bytes it covers, and no reader or writer of the content ever reaches this one.
constexpr DWORD lock_offset_low = 0xfffffffeu, lock_offset_high = 0x7fffffffu;

OVERLAPPED lock_place()
{
    OVERLAPPED place{};
    place.Offset = lock_offset_low;
    place.OffsetHigh = lock_offset_high;
    return place;
}

}  // namespace

result_file_opening open_result_file(const char* path)
{
    // Shared for reading, writing and deleting: holding the file never locks another program out.
    HANDLE handle = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {-1, static_cast<int>(GetLastError()), false, false};
    // OPEN_ALWAYS tells whether the file was there: a run that stops early removes only what it made.
    const bool created = GetLastError() != ERROR_ALREADY_EXISTS;
    int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(handle);
        if (created) DeleteFileA(path);
        return {-1, ERROR_TOO_MANY_OPEN_FILES, false, false};
    }
    return {descriptor, 0, false, created};
}

result_file_lock lock_result_file(int descriptor)
{
    HANDLE handle = handle_of(descriptor);
    if (GetFileType(handle) != FILE_TYPE_DISK) return {lock_outcome::not_locked, 0};
    OVERLAPPED place = lock_place();
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place))
        return {lock_outcome::locked, 0};
    DWORD error = GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return {lock_outcome::held_by_another_run, 0};
    if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) return {lock_outcome::not_locked, 0};
    return {lock_outcome::failed, static_cast<int>(error)};
}

bool result_file_being_written(int descriptor)
{
    HANDLE handle = handle_of(descriptor);
    if (GetFileType(handle) != FILE_TYPE_DISK) return false;
    OVERLAPPED place = lock_place();
    if (LockFileEx(handle, LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place)) {
        place = lock_place();
        UnlockFileEx(handle, 0, 1, 0, &place);
        return false;
    }
    return GetLastError() == ERROR_LOCK_VIOLATION;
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
