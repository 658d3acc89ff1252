/*
 * POSIX versions of the descriptor helpers. Thin loops over read, write, open and close that retry
 * after EINTR and return the system's error number rather than -1 alone.
 */
#include "platform/descriptor_io.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace sdof_frf {

int write_all(int descriptor, const char* bytes, std::size_t length)
{
    while (length > 0) {
        ssize_t written = write(descriptor, bytes, length);
        if (written > 0) {
            bytes += written;
            length -= static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A descriptor some other program made non-blocking: wait until it takes more.
            pollfd ready{descriptor, POLLOUT, 0};
            // A poll cut short by a signal just goes round to try the write again.
            if (poll(&ready, 1, -1) < 0 && errno != EINTR) return errno;
        } else {
            // A zero-byte write makes no progress, so it ends the loop as EIO.
            return written < 0 ? errno : EIO;
        }
    }
    return 0;
}

long read_some(int descriptor, unsigned char* into, std::size_t room, int* error)
{
    for (;;) {
        ssize_t got = read(descriptor, into, room);
        if (got >= 0) return static_cast<long>(got);
        if (errno != EINTR) {
            if (error) *error = errno;
            return -1;
        }
    }
}

file_opening open_for_reading(const char* path)
{
    // O_NOCTTY keeps a terminal opened here from becoming the controlling terminal, and O_CLOEXEC
    // keeps the descriptor out of child processes.
    int descriptor = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    return {descriptor, descriptor < 0 ? errno : 0};
}

file_opening open_for_writing(const char* path)
{
    // O_TRUNC empties the file. Without O_CREAT, a missing file fails with ENOENT.
    int descriptor = open(path, O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
    return {descriptor, descriptor < 0 ? errno : 0};
}

bool is_broken_pipe(int error) { return error == EPIPE; }

bool is_terminal(int descriptor) { return isatty(descriptor) == 1; }

int close_descriptor(int descriptor)
{
    // After EINTR the descriptor is gone all the same on Linux; only a real failure counts.
    if (close(descriptor) != 0 && errno != EINTR) return errno;
    return 0;
}

}  // namespace sdof_frf
