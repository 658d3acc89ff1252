#pragma once

#include <string>

namespace sdof_frf {

// A new empty file beside `target`, in the same folder, under a name of its own that no other
// file has, made with the permissions a new file of the user gets. Renaming it over `target`
// then replaces that file in one step.
struct temporary_file {
    std::string path;  // empty when it could not be made
    int error = 0;     // the system's error number then
};
temporary_file create_temporary_file_beside(const std::string& target);

// Puts the file `from` in the place of `to` in one step, replacing what stood there; 0, or the
// system's error number.
int replace_file(const std::string& from, const std::string& to);

}  // namespace sdof_frf
