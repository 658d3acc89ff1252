/*
 * Appends JSON pieces to a growing text: numbers, escaped strings, and keys whose separating comma
 * is worked out from the text's last character.
 */
#include "text/json_text.h"

#include <charconv>
#include <cmath>

namespace sdof_frf {

void append_json_number(std::string& json, double value)
{
    if (!std::isfinite(value)) {
        json += "null";
        return;
    }
    char text[32];
    json.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

void append_json_string(std::string& json, std::string_view text)
{
    constexpr char hex[] = "0123456789abcdef";
    json += '"';
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            json += "\\u00";
            json += hex[byte >> 4];
            json += hex[byte & 15];
        } else {
            json += c;  // UTF-8 as it stands; other bytes too, as a name holds them
        }
    }
    json += '"';
}

void append_json_key(std::string& json, std::string_view name)
{
    // No comma follows an opening brace or bracket, or starts an empty text. The caller must
    // append "{" before the first key.
    if (!json.empty() && json.back() != '{' && json.back() != '[') json += ", ";
    append_json_string(json, name);
    json += ": ";
}

}  // namespace sdof_frf
