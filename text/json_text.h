#pragma once

#include <string>
#include <string_view>

namespace sdof_frf {

// JSON values as text, for the files the commands describe their runs and fits in. Numbers are
// the shortest text that reads back as the same double; a value that is not finite is null,
// which every JSON reader takes (NaN and Infinity are no JSON).
void append_json_number(std::string& json, double value);
void append_json_string(std::string& json, std::string_view text);

// "name": and the value, with the comma before it unless it opens the object.
void append_json_key(std::string& json, std::string_view name);

}  // namespace sdof_frf
