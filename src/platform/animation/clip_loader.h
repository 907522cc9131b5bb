#pragma once
#include <string>
#include <string_view>

#include "platform/animation/clip.h"
#include "platform/animation/json_cursor.h"

namespace sw {

// Reads a clip file (see docs/animation-format.md). `file` names the source in errors.
// Throws AnimationLoadError.
Clip parseClip(std::string_view text, const std::string& file);

}  // namespace sw
