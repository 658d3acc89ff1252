/*
 * Gives the tests files, pipes and directories through plain descriptors, with one interface on
 * Windows and POSIX. A private layer (open, write, read and seek) maps to the C runtime's
 * underscore calls on Windows and to memfd_create and the POSIX calls elsewhere, and the public
 * functions are built only on that layer. memory_file writes its content through write_bytes and
 * then rewinds, so a test's first read meets the content's first byte. descriptor_contents saves
 * the position, reads from the start and puts the position back.
 */
#include "tests/support/test_support.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
int open_temporary_file()
{
    // The counter is a static atomic, so two files made by one process differ in name even if
    // random_device returns the same number twice.
    static std::atomic<int> counter{0};
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("sdof_frf_test_" + std::to_string(std::random_device{}()) + "_" +
                                  std::to_string(counter++) + ".tmp");
    // _O_EXCL fails on a name that already exists instead of reusing it, and _O_TEMPORARY deletes
    // the file on its last close.
    return _open(path.string().c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_TEMPORARY, _S_IREAD | _S_IWRITE);
}
int write_some(int descriptor, const char* bytes, std::size_t length)
{
    return _write(descriptor, bytes, static_cast<unsigned>(length));
}
int read_some_bytes(int descriptor, char* bytes, std::size_t length)
{
    return _read(descriptor, bytes, static_cast<unsigned>(length));
}
long long position_of(int descriptor, long long offset, int whence) { return _lseeki64(descriptor, offset, whence); }
#else
// An anonymous in-memory file: nothing is created on disk, so nothing is left to remove.
int open_temporary_file() { return memfd_create("test", MFD_CLOEXEC); }
int write_some(int descriptor, const char* bytes, std::size_t length)
{
    return static_cast<int>(write(descriptor, bytes, length));
}
int read_some_bytes(int descriptor, char* bytes, std::size_t length)
{
    return static_cast<int>(read(descriptor, bytes, length));
}
long long position_of(int descriptor, long long offset, int whence) { return lseek(descriptor, offset, whence); }
#endif

}  // namespace

int memory_file(const std::string& content)
{
    int descriptor = open_temporary_file();
    write_bytes(descriptor, content);
    position_of(descriptor, 0, SEEK_SET);
    return descriptor;
}

std::string descriptor_contents(int descriptor)
{
    long long position = position_of(descriptor, 0, SEEK_CUR);
    position_of(descriptor, 0, SEEK_SET);
    std::string content;
    char block[65536];
    // Stops on 0 (end of file) or a negative count (error); after an error the string holds what
    // was read before it.
    for (int got; (got = read_some_bytes(descriptor, block, sizeof block)) > 0;) content.append(block, got);
    position_of(descriptor, position, SEEK_SET);
    return content;
}

void close_file(int descriptor)
{
#ifdef _WIN32
    _close(descriptor);
#else
    close(descriptor);
#endif
}

bool make_pipe(int ends[2])
{
#ifdef _WIN32
    return _pipe(ends, 65536, _O_BINARY) == 0;
#else
    return pipe(ends) == 0;
#endif
}

bool write_bytes(int descriptor, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        int written = write_some(descriptor, bytes.data() + done, bytes.size() - done);
        // A zero or negative count returns false; added to `done`, a -1 would wrap the unsigned
        // total.
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

std::string file_contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

std::string crlf(const std::string& text)
{
    std::string result;
    for (char c : text) {
        // A '\r' goes before every '\n', so "a\nb" becomes "a\r\nb"; a "\r\n" already present
        // becomes "\r\r\n".
        if (c == '\n') result += '\r';
        result += c;
    }
    return result;
}

std::string make_temporary_directory()
{
    std::random_device random;
    for (;;) {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("sdof_frf_test_" + std::to_string(random()) + std::to_string(random()));
        // create_directory returns false when the path exists, so the loop draws new random names
        // until it makes a directory of its own.
        if (std::filesystem::create_directory(path)) return path.string();
    }
}

void remove_directory(const std::string& path)
{
    // The error_code form reports failures instead of throwing, so removing a missing or partly
    // removed directory does not end a test.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}
