/*
 * Converts materials between JSON text and objects, and settles which colour a renderer draws
 * with. Parsing is strict and reports problems as DataError with the asset path in front; saving
 * uses the same colour codec, so both directions share one format.
 */
#include "platform/render/material.h"

#include "platform/core/json_text.h"
#include "platform/core/reflect.h"

namespace sw {

Material parseMaterial(const std::string& text, const std::string& assetPath) {
  Json json;
  std::string problem;
  if (!parseJsonText(text, json, problem)) throw DataError(assetPath + ": not valid JSON: " + problem);
  if (!json.is_object()) throw DataError(assetPath + ": expected an object like {\"color\": [r, g, b, a]}");
  // An object without "color" is accepted and keeps the default white.
  Material material;
  for (auto it = json.begin(); it != json.end(); ++it) {
    if (it.key() != "color") throw DataError(assetPath + ": " + it.key() + ": unknown field");
    LoadContext context;
    try {
      FieldCodec<Color>::load(material.color, it.value(), context);
    } catch (const FieldError& e) {
      // The codec knows only the value, so the path and field name are added here.
      throw DataError(assetPath + ": color: " + e.message);
    }
  }
  return material;
}

Json assetContents(const Material& material) {
  SaveContext context;
  return {{"color", FieldCodec<Color>::save(material.color, context)}};
}

std::shared_ptr<Material> ownCopyOf(const std::shared_ptr<Material>& shared) {
  // Copies the material itself, not the pointer, so changing the result leaves the shared one
  // alone.
  return std::make_shared<Material>(shared ? *shared : Material{});
}

Color drawColor(const std::shared_ptr<Material>& own, const std::shared_ptr<Material>& shared) {
  if (own) return own->color;
  return shared ? shared->color : Material{}.color;
}

}  // namespace sw
