#pragma once
#include <string>
#include <string_view>

namespace sw {

// The file's bytes, read at its size in one go; false when it is missing, is no plain file (a
// folder opens as a stream on some systems, with a size of its own) or cannot be read.
bool readFileWhole(const std::string& path, std::string& bytes);

// Writes the file whole under a temporary name of its own and then renames it, so a crash or a
// second game writing the same file at once never leaves half a file. Makes the folder if need
// be. False when the file could not be written; nothing is left behind then.
bool writeFileWhole(const std::string& path, std::string_view bytes);

}  // namespace sw
