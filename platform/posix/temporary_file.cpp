#include "platform/temporary_file.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sdof_frf {

namespace {

// The temporary files a signal must not leave behind: the only state a signal handler must
// reach. A slot is claimed (free → claimed, by one thread alone: the runs of a study write
// side by side), filled, then marked ready; unmarked, then free again. The handler removes the
// ready ones; lock-free atomics are safe in it.
constexpr int temporary_slots = 16;
constexpr std::size_t longest_temporary_path = 4096;
enum slot_state : int { slot_free, slot_claimed, slot_ready };
struct temporary_slot {
    char path[longest_temporary_path];
    std::atomic<int> state;
};
static_assert(std::atomic<int>::is_always_lock_free);
temporary_slot temporary_files[temporary_slots];
std::atomic<bool> handlers_installed{false};

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP};

// Removes every temporary file still known, then ends the process by the signal, as it would
// have ended without the handler.
extern "C" void remove_temporaries_and_end(int signal_number)
{
    for (temporary_slot& slot : temporary_files)
        if (slot.state.load() == slot_ready) unlink(slot.path);
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

void install_handlers()
{
    if (handlers_installed.exchange(true)) return;
    for (int signal_number : ending_signals) {
        struct sigaction previous;
        if (sigaction(signal_number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;  // ignored stays ignored
        struct sigaction action {};
        action.sa_handler = remove_temporaries_and_end;
        sigemptyset(&action.sa_mask);
        for (int blocked : ending_signals) sigaddset(&action.sa_mask, blocked);
        sigaction(signal_number, &action, nullptr);
    }
}

void remember(const std::string& path)
{
    if (path.size() >= longest_temporary_path) return;
    install_handlers();
    for (temporary_slot& slot : temporary_files) {
        int expected = slot_free;
        if (!slot.state.compare_exchange_strong(expected, slot_claimed)) continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.state.store(slot_ready);
        return;
    }
}

void forget(const std::string& path)
{
    for (temporary_slot& slot : temporary_files)
        if (slot.state.load() == slot_ready && path == slot.path) slot.state.store(slot_free);
}

// The bytes of `from` into `to`, which is emptied first and keeps its identity; 0 or errno.
int copy_into(const std::string& from, const std::string& to)
{
    const int source = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) return errno;
    const int target = open(to.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
    if (target < 0) {
        const int error = errno;
        close(source);
        return error;
    }
    char block[65536];
    int error = 0;
    for (;;) {
        const ssize_t got = read(source, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (got < 0) error = errno;
            break;
        }
        for (ssize_t written = 0; written < got && error == 0;) {
            const ssize_t put = write(target, block + written, static_cast<std::size_t>(got - written));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) error = errno;
            else written += put;
        }
        if (error != 0) break;
    }
    close(source);
    if (close(target) != 0 && error == 0) error = errno;
    return error;
}

}  // namespace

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
            remember(path);
            made.path = path;
            return made;
        }
        made.error = errno;
        if (errno != EEXIST) break;
    }
    return made;
}

replaced_file_state state_of_replaced_file(const std::string& path)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
    return {true, static_cast<unsigned>(status.st_mode & 07777), static_cast<unsigned>(status.st_uid),
            static_cast<unsigned>(status.st_gid), status.st_nlink > 1};
}

int replace_file(const std::string& from, const std::string& to, const replaced_file_state& state)
{
    int error = 0;
    if (state.exists && state.other_links) {
        error = copy_into(from, to);
        unlink(from.c_str());
    } else {
        if (state.exists) {
            // The owner where the user may give it (root, or the same owner); the mode always.
            if (chown(from.c_str(), state.owner, state.group) != 0) {
            }
            chmod(from.c_str(), state.mode);
        }
        if (std::rename(from.c_str(), to.c_str()) != 0) error = errno;
    }
    forget(from);
    return error;
}

void remove_temporary_file(const std::string& path)
{
    unlink(path.c_str());
    forget(path);
}

}  // namespace sdof_frf
