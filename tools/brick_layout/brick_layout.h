#pragma once
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/data/scene_file.h"

namespace sw::brick_layout {

// Lays out the bricks of a building model: copies `model` into the engine's scene (which must be
// in edit mode), lets the Test component of its "Layout" child wrap every piece, lists the bricks
// in the Building's ListBricks in creation order, names them "Bricks <index>" (references in
// a file are name paths) and hides them, and returns the result as a template.
// Null and `error` set when the model lacks a Building, a "Layout" child or its Test.
Json layOut(Engine& engine, const GameObject& model, std::string& error);

}  // namespace sw::brick_layout
