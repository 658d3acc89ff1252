#include "platform/result_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sdof_frf {

result_file_opening open_result_file(const char* path)
{
    // Without O_NONBLOCK the open of a FIFO waits for a reader that may never come; with it,
    // such a FIFO fails at once with ENXIO, and a FIFO that has a reader opens as usual.
    int descriptor = open(path, O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (descriptor < 0) {
        int error = errno;
        struct stat status;
        bool fifo = error == ENXIO && stat(path, &status) == 0 && S_ISFIFO(status.st_mode);
        return {-1, error, fifo};
    }
    // Writes wait for a slow reader as they would on any file.
    int flags = fcntl(descriptor, F_GETFL);
    if (flags == -1 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        int error = errno;
        close(descriptor);
        return {-1, error, false};
    }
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
