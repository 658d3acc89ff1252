#include "platform/temporary_file.h"

#include "platform/windows/windows_handles.h"

namespace sdof_frf {

temporary_file create_temporary_file_beside(const std::string& target)
{
    std::string::size_type slash = target.find_last_of("/\\");
    std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    temporary_file made;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = folder + "." + name + "." + std::to_string(GetCurrentProcessId()) + "." +
                           std::to_string(attempt) + ".tmp";
        HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
            made.path = path;
            return made;
        }
        made.error = static_cast<int>(GetLastError());
        if (made.error != ERROR_FILE_EXISTS && made.error != ERROR_ALREADY_EXISTS) break;
    }
    return made;
}

int replace_file(const std::string& from, const std::string& to)
{
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : static_cast<int>(GetLastError());
}

}  // namespace sdof_frf
