#pragma once
#include <string>
#include <string_view>

namespace sw {

// Writes the file whole under a temporary name of its own and then renames it, so a crash or a
// second game writing the same file at once never leaves half a file. Makes the folder if need
// be. False when the file could not be written; nothing is left behind then.
bool writeFileWhole(const std::string& path, std::string_view bytes);

}  // namespace sw
