#include "platform/temporary_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace sdof_frf {

temporary_file create_temporary_file_beside(const std::string& target)
{
    std::string::size_type slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    temporary_file made;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = folder + "." + name + "." + std::to_string(getpid()) + "." + std::to_string(attempt) + ".tmp";
        int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (descriptor >= 0) {
            close(descriptor);
            made.path = path;
            return made;
        }
        made.error = errno;
        if (errno != EEXIST) break;
    }
    return made;
}

int replace_file(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace sdof_frf
