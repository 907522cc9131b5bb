#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/animation/controller.h"
#include "platform/animation/json_cursor.h"

namespace sw {

// Gives the clip at an asset path (relative to the assets folder); throws AnimationLoadError.
using ClipResolver = std::function<std::shared_ptr<const Clip>(const std::string& assetPath)>;

// Reads a controller file (see docs/animation-format.md). `file` names the source in errors.
// Throws AnimationLoadError.
ControllerDefinition parseController(std::string_view text, const std::string& file, const ClipResolver& clips);

}  // namespace sw
