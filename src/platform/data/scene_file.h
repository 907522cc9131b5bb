#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/scene.h"
#include "platform/data/asset_registry.h"
#include "platform/data/template.h"

namespace sw {

// Objects deeper than this in one file are refused.
inline constexpr int kMaxObjectDepth = 64;

// Registers the template loader ("templates/X.json" and other object files) with the registry.
void addTemplateLoader(AssetRegistry& assets);

// Looks at a scene file's objects once they are read and before any is created; a DataError it
// throws refuses the file.
using SceneCheck = std::function<void(const Scene& scene, const std::string& fileName)>;

// Loads a scene file into the scene, then runs creation of its active objects and tells the
// scene's systems. Throws DataError naming the file, the object path and the field. A refused
// file leaves the scene as it was.
void loadSceneFile(Scene& scene, AssetRegistry& assets, const std::string& assetPath, const SceneCheck& check = {});
// The same from text, for tools and tests; fileName only labels messages.
void loadSceneText(Scene& scene, AssetRegistry& assets, const std::string& text, const std::string& fileName,
                   const SceneCheck& check = {});
std::shared_ptr<Template> loadTemplateText(AssetRegistry& assets, const std::string& text, const std::string& fileName);

// An object subtree as a template file's JSON (references outside the subtree become null).
Json saveObject(const GameObject& root);
// Every object of the scene, flat: path, name, tag, layer, active flags, world position, fields.
Json dumpScene(const Scene& scene);
// The state of the scene in one number: XXH3 of its dump's compact text, so two scenes in the same
// state give the same value and any field, placement or flag that differs changes it.
std::uint64_t stateHash(const Scene& scene);
// The hash as 16 lowercase hex digits.
std::string stateHashText(std::uint64_t hash);

}  // namespace sw
