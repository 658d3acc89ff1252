#pragma once

#include <cstdint>
#include <string>

namespace sdof_frf {

// Which file a path names, following links: two paths name one file exactly when both exist
// and their identities are equal, however they are spelled (another folder on the way, a hard
// or a symbolic link).
struct file_identity {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    friend bool operator==(const file_identity&, const file_identity&) = default;
};
file_identity identify_file(const std::string& path);

}  // namespace sdof_frf
