#pragma once
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace sw {

// Parses a data file's JSON text. On failure returns false and `problem` says where (the line and
// column, or the field whose value could not be held, such as a number out of range) and what, in
// the game's own words; the caller adds the file's name.
bool parseJsonText(std::string_view text, nlohmann::json& out, std::string& problem);

}  // namespace sw
