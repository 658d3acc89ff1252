/*
 * Takes the device and inode from stat, which follows links. Any stat failure gives the default,
 * non-existent identity.
 */
#include "platform/file_identity.h"

#include <sys/stat.h>

namespace sdof_frf {

file_identity identify_file(const std::string& path)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return {};
    return {true, static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace sdof_frf
