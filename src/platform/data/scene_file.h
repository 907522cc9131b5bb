#pragma once
#include <string>

#include "platform/core/scene.h"
#include "platform/data/asset_registry.h"
#include "platform/data/template.h"

namespace sw {

// Objects deeper than this in one file are refused.
inline constexpr int kMaxObjectDepth = 64;

// Registers the template loader ("templates/X.json" and other object files) with the registry.
void addTemplateLoader(AssetRegistry& assets);

// Loads a scene file into the scene, then runs creation of its active objects and tells the
// scene's systems. Throws DataError naming the file, the object path and the field.
void loadSceneFile(Scene& scene, AssetRegistry& assets, const std::string& assetPath);
// The same from text, for tools and tests; fileName only labels messages.
void loadSceneText(Scene& scene, AssetRegistry& assets, const std::string& text, const std::string& fileName);
std::shared_ptr<Template> loadTemplateText(AssetRegistry& assets, const std::string& text, const std::string& fileName);

// An object subtree as a template file's JSON (references outside the subtree become null).
Json saveObject(const GameObject& root);
// Every object of the scene, flat: path, name, tag, layer, active flags, world position, fields.
Json dumpScene(const Scene& scene);

}  // namespace sw
