#include "platform/result_file.h"

#include <fcntl.h>

#include "platform/windows/windows_handles.h"

namespace sdof_frf {

namespace {

// The lock covers one byte far beyond the end of any file: a lock of Windows keeps others from
// the bytes it covers, and no reader or writer of the content ever reaches this one.
constexpr DWORD lock_offset_low = 0xfffffffeu, lock_offset_high = 0x7fffffffu;

// How often a name may vanish or change under a run before it gives up.
constexpr int opening_attempts = 64;

// Shared for reading, writing and deleting: holding the file never locks another program out.
constexpr DWORD shared_with_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

OVERLAPPED lock_place()
{
    OVERLAPPED place{};
    place.Offset = lock_offset_low;
    place.OffsetHigh = lock_offset_high;
    return place;
}

struct file_identity {
    DWORD volume, index_high, index_low;
};

bool identity_of(HANDLE handle, file_identity& identity)
{
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(handle, &information)) return false;
    identity = {information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
    return true;
}

// The path names the file held on `handle`, and that file is not on its way out.
bool still_named(const std::string& path, HANDLE handle)
{
    FILE_STANDARD_INFO standard;
    if (!GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard) || standard.DeletePending)
        return false;
    HANDLE named = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, shared_with_all, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (named == INVALID_HANDLE_VALUE) return false;
    file_identity a, b;
    const bool same = identity_of(named, a) && identity_of(handle, b) && a.volume == b.volume &&
                      a.index_high == b.index_high && a.index_low == b.index_low;
    CloseHandle(named);
    return same;
}

// Between making a file and locking it, a run may be held up long enough for another run to
// open, lock, write and close it: then the file holds that run's results and is no longer this
// run's to delete. Every file a run writes holds something, so a file made empty and still
// empty is the one this run made.
bool holds_data(HANDLE handle)
{
    LARGE_INTEGER size{};
    return !GetFileSizeEx(handle, &size) || size.QuadPart != 0;
}

enum class lock_outcome { locked, held_by_another_run, not_lockable, failed };

lock_outcome lock_file(HANDLE handle, DWORD& error)
{
    if (GetFileType(handle) != FILE_TYPE_DISK) return lock_outcome::not_lockable;
    OVERLAPPED place = lock_place();
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place))
        return lock_outcome::locked;
    error = GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return lock_outcome::held_by_another_run;
    if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) return lock_outcome::not_lockable;
    return lock_outcome::failed;
}

}  // namespace

result_file_opening open_and_lock_result_file(const std::string& path)
{
    for (int attempt = 0; attempt < opening_attempts; ++attempt) {
        held_result_file file;
        // A file this run makes it may also delete, through the handle it holds.
        HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE | DELETE, shared_with_all, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            file.created = true;
            file.made_path = path;
        } else if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS) {
            handle = CreateFileA(path.c_str(), GENERIC_WRITE, shared_with_all, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
            if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND) continue;  // removed meanwhile
        }
        if (handle == INVALID_HANDLE_VALUE) return {result_file_outcome::failed, static_cast<int>(GetLastError()), {}};
        file.descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
        if (file.descriptor < 0) {
            if (file.created) {
                FILE_DISPOSITION_INFO disposition{TRUE};
                SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition);
            }
            CloseHandle(handle);
            return {result_file_outcome::failed, ERROR_TOO_MANY_OPEN_FILES, {}};
        }
        DWORD error = 0;
        switch (lock_file(handle, error)) {
        case lock_outcome::locked:
        case lock_outcome::not_lockable: file.held = true; break;
        case lock_outcome::held_by_another_run:
            release_result_file(file, false);
            return {result_file_outcome::held_by_another_run, 0, {}};
        case lock_outcome::failed:
            release_result_file(file, false);
            return {result_file_outcome::failed, static_cast<int>(error), {}};
        }
        if (file.created && holds_data(handle)) file.created = false;
        if (GetFileType(handle) != FILE_TYPE_DISK || still_named(path, handle))
            return {result_file_outcome::opened, 0, file};
        release_result_file(file, true);
    }
    return {result_file_outcome::kept_changing, 0, {}};
}

void release_result_file(held_result_file& file, bool remove_if_made)
{
    if (file.descriptor < 0) return;
    HANDLE handle = handle_of(file.descriptor);
    // Deleted through the handle this run holds: exactly the file it made, never another.
    if (remove_if_made && file.created && file.held) {
        FILE_DISPOSITION_INFO disposition{TRUE};
        SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition);
    }
    _close(file.descriptor);
    file = held_result_file{};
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
