#include "platform/result_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sdof_frf {

namespace {

// Without O_NONBLOCK the open of a FIFO waits for a reader that may never come; with it, such
// a FIFO fails at once with ENXIO, and a FIFO that has a reader opens as usual.
constexpr int writing = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

bool is_regular_file(int descriptor)
{
    struct stat status;
    return fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

// The whole file, however long it grows.
struct flock whole_file(short type)
{
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 0;
    return range;
}

}  // namespace

result_file_opening open_result_file(const char* path)
{
    // Made here, or there before: a run that stops early removes only what it made.
    bool created = true;
    int descriptor = open(path, writing | O_CREAT | O_EXCL, 0666);
    if (descriptor < 0 && errno == EEXIST) {
        created = false;
        descriptor = open(path, writing);
        // A link to a file that does not exist: made through the link, as any program would.
        if (descriptor < 0 && errno == ENOENT) descriptor = open(path, writing | O_CREAT, 0666);
    }
    if (descriptor < 0) {
        int error = errno;
        struct stat status;
        bool fifo = error == ENXIO && stat(path, &status) == 0 && S_ISFIFO(status.st_mode);
        return {-1, error, fifo, false};
    }
    // Writes wait for a slow reader as they would on any file.
    int flags = fcntl(descriptor, F_GETFL);
    if (flags == -1 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        int error = errno;
        if (created) unlink(path);
        close(descriptor);
        return {-1, error, false, false};
    }
    return {descriptor, 0, false, created};
}

result_file_lock lock_result_file(int descriptor)
{
    if (!is_regular_file(descriptor)) return {lock_outcome::not_locked, 0};
#ifdef F_OFD_SETLK
    // A lock of the open file description: released when it is closed, whoever else closes
    // a descriptor of the same file.
    struct flock range = whole_file(F_WRLCK);
    int result = fcntl(descriptor, F_OFD_SETLK, &range);
#else
    int result = flock(descriptor, LOCK_EX | LOCK_NB);
#endif
    if (result == 0) return {lock_outcome::locked, 0};
    if (errno == EAGAIN || errno == EACCES || errno == EWOULDBLOCK) return {lock_outcome::held_by_another_run, 0};
    // A file system without locks (some network and FUSE file systems): the run goes on.
    if (errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP) return {lock_outcome::not_locked, 0};
    return {lock_outcome::failed, errno};
}

bool result_file_being_written(int descriptor)
{
#ifdef F_OFD_GETLK
    // Would a shared lock be granted now? Asking takes none.
    struct flock range = whole_file(F_RDLCK);
    return fcntl(descriptor, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
#else
    if (flock(descriptor, LOCK_SH | LOCK_NB) == 0) {
        flock(descriptor, LOCK_UN);
        return false;
    }
    return errno == EWOULDBLOCK;
#endif
}

int empty_result_file(int descriptor)
{
    struct stat status;
    if (fstat(descriptor, &status) != 0) return errno;
    if (S_ISREG(status.st_mode) && status.st_size != 0 && ftruncate(descriptor, 0) != 0) return errno;
    return 0;
}

}  // namespace sdof_frf
