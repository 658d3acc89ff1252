#include "platform/result_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sdof_frf {

result_file_opening open_result_file(const char* path)
{
    int descriptor = open(path, O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (descriptor < 0) return {-1, errno, false};
    return {descriptor, 0, false};
}

int empty_result_file(int descriptor)
{
    struct stat status;
    if (fstat(descriptor, &status) != 0) return errno;
    if (S_ISREG(status.st_mode) && status.st_size != 0 && ftruncate(descriptor, 0) != 0) return errno;
    return 0;
}

}  // namespace sdof_frf
