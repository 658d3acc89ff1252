/*
 * Identifies a file by its volume serial number and 64-bit file index, which are equal for two
 * paths naming one file. A path that cannot be opened or queried gives the empty identity.
 */
#include "platform/file_identity.h"

#include "platform/windows/windows_handles.h"

namespace sdof_frf {

file_identity identify_file(const std::string& path)
{
    HANDLE handle = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {};
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = GetFileInformationByHandle(handle, &information);
    CloseHandle(handle);
    if (!known) return {};
    return {true, information.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

}  // namespace sdof_frf
