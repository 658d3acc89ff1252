#include "platform/result_file.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sdof_frf {

namespace {

// Without O_NONBLOCK the open of a FIFO waits for a reader that may never come; with it, such
// a FIFO fails at once with ENXIO, and a FIFO that has a reader opens as usual.
constexpr int writing = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// How often a name may vanish or change under a run before it gives up: each time another
// program removed or replaced the file between two system calls.
constexpr int opening_attempts = 64;

// Links followed to the missing name at their end, as the system follows them.
constexpr int longest_link_chain = 40;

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

enum class lock_outcome { locked, held_by_another_run, not_lockable, failed };

lock_outcome lock_file(int descriptor, int& error)
{
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return lock_outcome::not_lockable;
#ifdef F_OFD_SETLK
    // A lock of the open file description: released when it is closed, whoever else closes
    // a descriptor of the same file.
    struct flock range = whole_file(F_WRLCK);
    int result = fcntl(descriptor, F_OFD_SETLK, &range);
#else
    int result = flock(descriptor, LOCK_EX | LOCK_NB);
#endif
    if (result == 0) return lock_outcome::locked;
    if (errno == EAGAIN || errno == EACCES || errno == EWOULDBLOCK) return lock_outcome::held_by_another_run;
    // A file system without locks (some network and FUSE file systems): the run goes on.
    if (errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP) return lock_outcome::not_lockable;
    error = errno;
    return lock_outcome::failed;
}

// The path names the file open on `descriptor`, and that file is still linked into a folder.
bool still_named(const std::string& path, int descriptor)
{
    struct stat named, held;
    return stat(path.c_str(), &named) == 0 && fstat(descriptor, &held) == 0 && named.st_dev == held.st_dev &&
           named.st_ino == held.st_ino && held.st_nlink > 0;
}

// The missing name at the end of the links from `path` (the path itself when nothing stands
// there): where a new file is made. Empty when something stands at the end after all.
std::string missing_name_behind(const std::string& path)
{
    std::string name = path;
    for (int link = 0; link <= longest_link_chain; ++link) {
        struct stat status;
        if (lstat(name.c_str(), &status) != 0) return errno == ENOENT ? name : std::string();
        if (!S_ISLNK(status.st_mode)) return {};
        char target[PATH_MAX];
        ssize_t length = readlink(name.c_str(), target, sizeof target);
        if (length <= 0 || static_cast<std::size_t>(length) == sizeof target) return {};
        std::string next(target, static_cast<std::size_t>(length));
        // A relative link counts from the folder that holds it.
        const std::string::size_type slash = name.rfind('/');
        if (next.front() != '/' && slash != std::string::npos) next = name.substr(0, slash + 1) + next;
        name = next;
    }
    return {};
}

// Between making a file and locking it, a run may be held up long enough for another run to
// open, lock, write and close it: then the file holds that run's results and is no longer this
// run's to remove. Every file a run writes holds something, so a file made empty and still
// empty is the one this run made.
bool holds_data(int descriptor)
{
    struct stat status;
    return fstat(descriptor, &status) != 0 || status.st_size != 0;
}

void close_quietly(int descriptor)
{
    int saved = errno;
    close(descriptor);
    errno = saved;
}

}  // namespace

result_file_opening open_and_lock_result_file(const std::string& path)
{
    std::string make_at = path;
    for (int attempt = 0; attempt < opening_attempts; ++attempt) {
        held_result_file file;
        file.descriptor = open(make_at.c_str(), writing | O_CREAT | O_EXCL, 0666);
        if (file.descriptor >= 0) {
            file.created = true;
            file.made_path = make_at;
        } else if (errno == EEXIST) {
            file.descriptor = open(path.c_str(), writing);
            if (file.descriptor < 0 && errno == ENOENT) {
                // Removed meanwhile, or a link to a file that does not exist: made through the
                // link, as any program would, at the name where it points.
                std::string missing = missing_name_behind(path);
                make_at = missing.empty() ? path : missing;
                continue;
            }
        }
        if (file.descriptor < 0) {
            int error = errno;
            struct stat status;
            if (error == ENXIO && stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode))
                return {result_file_outcome::fifo_without_reader, error, {}};
            return {result_file_outcome::failed, error, {}};
        }
        // Writes wait for a slow reader as they would on any file.
        int flags = fcntl(file.descriptor, F_GETFL);
        if (flags == -1 || fcntl(file.descriptor, F_SETFL, flags & ~O_NONBLOCK) == -1) {
            int error = errno;
            release_result_file(file, false);
            return {result_file_outcome::failed, error, {}};
        }
        int error = 0;
        switch (lock_file(file.descriptor, error)) {
        case lock_outcome::locked:
        case lock_outcome::not_lockable: file.held = true; break;
        case lock_outcome::held_by_another_run:
            // Whoever made it, the run that holds it writes it: it is not this run's to remove.
            release_result_file(file, false);
            return {result_file_outcome::held_by_another_run, 0, {}};
        case lock_outcome::failed: release_result_file(file, false); return {result_file_outcome::failed, error, {}};
        }
        if (file.created && holds_data(file.descriptor)) file.created = false;
        if (still_named(path, file.descriptor)) return {result_file_outcome::opened, 0, file};
        // Removed or replaced between the opening and the lock: the file held is no longer the
        // one the path names. What this run made and still holds it takes away again.
        release_result_file(file, true);
        make_at = path;
    }
    return {result_file_outcome::kept_changing, 0, {}};
}

void release_result_file(held_result_file& file, bool remove_if_made)
{
    if (file.descriptor < 0) return;
    // Removed while still held, so that no other run can have taken it up meanwhile.
    if (remove_if_made && file.created && file.held && still_named(file.made_path, file.descriptor))
        unlink(file.made_path.c_str());
    close_quietly(file.descriptor);
    file = held_result_file{};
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
