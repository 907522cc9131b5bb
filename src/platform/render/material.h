#pragma once
#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/core/type_info.h"

namespace sw {

// What a renderer draws with. Loaded from "materials/X.json" ({"color": [r, g, b, a]}) or made in code.
class Material {
public:
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
};

// Throws DataError naming the file for malformed JSON or unknown fields.
Material parseMaterial(const std::string& text, const std::string& assetPath);
// The material as its file would hold it, for a scene dump of a material made at run time.
Json assetContents(const Material& material);

// A renderer's own copy of its shared material (white when it has none), made on first use so that
// recolouring one renderer leaves the others sharing the material alone.
std::shared_ptr<Material> ownCopyOf(const std::shared_ptr<Material>& shared);
// The colour a renderer draws with: its own copy wins over the shared material.
Color drawColor(const std::shared_ptr<Material>& own, const std::shared_ptr<Material>& shared);

}  // namespace sw
