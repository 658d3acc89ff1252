/*
 * Makes temporary files beside a target, keeps their paths in a fixed table that a console-control
 * handler can read, and later puts a temporary in place of the target or deletes it.
 * create_temporary_file_beside records a path through remember, and replace_file and
 * remove_temporary_file drop it through forget, so the handler knows a file only between its
 * creation and its rename, copy or deletion. The handler runs on a thread of its own, so each slot
 * pairs a plain path array with an atomic state, and only paths whose state is ready are read.
 * replace_file expects the state that state_of_replaced_file read from the target beforehand.
 */
#include "platform/temporary_file.h"

#include <atomic>
#include <cstring>

#include "platform/windows/windows_handles.h"

namespace sdof_frf {

namespace {

// The temporary files that closing the console must not leave behind: the only state the
// console-control handler must reach. A slot is claimed (by one thread alone: the runs of a
// study write side by side), filled, then marked ready; unmarked, then free.
constexpr int temporary_slots = 16;
constexpr std::size_t longest_temporary_path = 4096;
enum slot_state : int { slot_free, slot_claimed, slot_ready };
struct temporary_slot {
    char path[longest_temporary_path];
    std::atomic<int> state;
};
temporary_slot temporary_files[temporary_slots];
std::atomic<bool> handler_installed{false};

// Removes every temporary file still known; the default handling then ends the process.
BOOL WINAPI remove_temporaries(DWORD)
{
    // Only ready slots are read; a slot still being filled is only claimed, so a half-copied path
    // is never passed to DeleteFileA.
    for (temporary_slot& slot : temporary_files)
        if (slot.state.load() == slot_ready) DeleteFileA(slot.path);
    // FALSE hands the event on to the next handler, in the end the default one, which ends the
    // process.
    return FALSE;
}

void remember(const std::string& path)
{
    // A path too long for a slot goes unrecorded: the file is still created, but closing the
    // console leaves it behind.
    if (path.size() >= longest_temporary_path) return;
    // exchange lets only the first call install the handler, however many threads get here
    // together.
    if (!handler_installed.exchange(true)) SetConsoleCtrlHandler(remove_temporaries, TRUE);
    for (temporary_slot& slot : temporary_files) {
        int expected = slot_free;
        // The compare-exchange from free to claimed gives a slot to one thread alone; when all 16
        // are taken, the path goes unrecorded.
        if (!slot.state.compare_exchange_strong(expected, slot_claimed)) continue;
        // size() + 1 copies the closing NUL as well; it fits because size() < 4096.
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        // The slot becomes ready only after the copy, so the handler never reads a path in the
        // middle of being written.
        slot.state.store(slot_ready);
        return;
    }
}

void forget(const std::string& path)
{
    for (temporary_slot& slot : temporary_files)
        if (slot.state.load() == slot_ready && path == slot.path) slot.state.store(slot_free);
}

// The bytes of `from` into `to`, emptied first, which keeps its identity and its links.
int copy_into(const std::string& from, const std::string& to)
{
    HANDLE source = CreateFileA(from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (source == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
    // TRUNCATE_EXISTING opens the existing target in place and empties it, so its other hard links
    // see the new bytes; it fails when `to` does not exist.
    HANDLE target = CreateFileA(to.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, TRUNCATE_EXISTING, 0, nullptr);
    if (target == INVALID_HANDLE_VALUE) {
        const int error = static_cast<int>(GetLastError());
        CloseHandle(source);
        return error;
    }
    char block[65536];
    int error = 0;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(source, block, sizeof block, &got, nullptr)) {
            error = static_cast<int>(GetLastError());
            break;
        }
        if (got == 0) break;
        DWORD put = 0;
        if (!WriteFile(target, block, got, &put, nullptr) || put != got) {
            error = static_cast<int>(GetLastError());
            break;
        }
    }
    CloseHandle(source);
    // A failure to close the target is reported only when nothing failed earlier; the first error
    // wins.
    if (!CloseHandle(target) && error == 0) error = static_cast<int>(GetLastError());
    return error;
}

}  // namespace

temporary_file create_temporary_file_beside(const std::string& target)
{
    // Either separator counts; `folder` keeps its trailing separator, and a target without one
    // puts the temporary in the current folder.
    std::string::size_type slash = target.find_last_of("/\\");
    std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    temporary_file made;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Example: target "out/plot.svg", process 1234, attempt 0 gives
        // "out/.plot.svg.1234.0.tmp".
        std::string path = folder + "." + name + "." + std::to_string(GetCurrentProcessId()) + "." +
                           std::to_string(attempt) + ".tmp";
        // CREATE_NEW fails when the name is already taken, so an existing file is never opened or
        // reused.
        HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
            remember(path);
            made.path = path;
            return made;
        }
        made.error = static_cast<int>(GetLastError());
        // Only a name that is already taken moves on to the next attempt; any other error stops at
        // once, leaving `path` empty and `error` set.
        if (made.error != ERROR_FILE_EXISTS && made.error != ERROR_ALREADY_EXISTS) break;
    }
    return made;
}

replaced_file_state state_of_replaced_file(const std::string& path)
{
    replaced_file_state state;
    HANDLE handle = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A target that cannot be opened is returned in the default state.
    if (handle == INVALID_HANDLE_VALUE) return state;
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileInformationByHandle(handle, &information) &&
        !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        state.exists = true;
        // `mode` holds only the read-only attribute bit.
        state.mode = information.dwFileAttributes & FILE_ATTRIBUTE_READONLY;
        // A second link means that a rename over the target would detach it from its other names.
        state.other_links = information.nNumberOfLinks > 1;
    }
    CloseHandle(handle);
    return state;
}

int replace_file(const std::string& from, const std::string& to, const replaced_file_state& state)
{
    int error = 0;
    // With other links, the bytes are copied into the existing file and the temporary is deleted;
    // otherwise a write-through rename replaces the target before this returns.
    if (state.exists && state.other_links) {
        error = copy_into(from, to);
        DeleteFileA(from.c_str());
    } else if (!MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = static_cast<int>(GetLastError());
    }
    // The path is forgotten whichever branch ran and whether or not it succeeded.
    forget(from);
    return error;
}

void remove_temporary_file(const std::string& path)
{
    DeleteFileA(path.c_str());
    forget(path);
}

}  // namespace sdof_frf
