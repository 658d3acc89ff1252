#pragma once

#include <string>

namespace sdof_frf {

// A new empty file beside `target`, in the same folder, under a name of its own that no other
// file has, made with the permissions a new file of the user gets. Renaming it over `target`
// then replaces that file in one step. It is known to the handlers of SIGINT, SIGTERM and
// SIGHUP (on Windows, of the console's close and break events) from then until it is put in
// place or removed: a command ended by one of them leaves no temporary file behind.
struct temporary_file {
    std::string path;  // empty when it could not be made
    int error = 0;     // the system's error number then
};
temporary_file create_temporary_file_beside(const std::string& target);

// What a replaced file was: its permissions and owner, which the new one keeps, and whether
// other names link to it, which a rename would part from it.
struct replaced_file_state {
    bool exists = false;
    unsigned mode = 0;  // the permission bits
    unsigned owner = 0, group = 0;
    bool other_links = false;
};
replaced_file_state state_of_replaced_file(const std::string& path);

// Puts the finished temporary file `from` in the place of `to`: renamed over it in one step,
// with the mode (and, where the user may, the owner) of what stood there; or, where other names
// link to `to`, its bytes copied into `to` itself, which keeps its links and mode. The
// temporary file is gone and forgotten either way. 0, or the system's error number.
int replace_file(const std::string& from, const std::string& to, const replaced_file_state& state);

// Removes a temporary file and forgets it.
void remove_temporary_file(const std::string& path);

}  // namespace sdof_frf
