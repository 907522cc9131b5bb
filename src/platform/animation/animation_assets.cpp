/*
 * Turns asset paths into parsed clips and controllers, reading a file on first request and
 * answering later ones from a map. Paths pass through locate before a file is opened. Parsing a
 * controller calls back into clip, so controllers that name the same clip path share one object.
 * When loading throws, the slot stays null and the next request tries again.
 */
#include "platform/animation/animation_assets.h"

#include <fstream>
#include <sstream>

#include "platform/animation/clip_loader.h"
#include "platform/animation/controller_loader.h"

namespace sw {
namespace {

std::string readFile(const std::filesystem::path& path) {
  // Binary mode keeps the bytes as stored, without newline translation on Windows.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw AnimationLoadError(path.string() + ": cannot open the file");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

AnimationAssets::AnimationAssets(std::filesystem::path assetRoot) : root_(std::move(assetRoot)) {}

std::filesystem::path AnimationAssets::locate(const std::string& assetPath) const {
  std::filesystem::path relative(assetPath);
  bool escapes = relative.is_absolute() || relative.empty();
  // Whole path components are compared: "clips/../Idle.json" is refused, while a name such as
  // "Idle..json" passes.
  for (const auto& part : relative) escapes = escapes || part == "..";
  if (escapes) throw AnimationLoadError("\"" + assetPath + "\": expected a path inside the assets folder");
  return root_ / relative;
}

std::shared_ptr<const Clip> AnimationAssets::clip(const std::string& assetPath) {
  auto& slot = clips_[assetPath];
  if (!slot) {
    std::filesystem::path path = locate(assetPath);
    slot = std::make_shared<const Clip>(parseClip(readFile(path), path.string()));
  }
  return slot;
}

std::shared_ptr<const ControllerDefinition> AnimationAssets::controller(const std::string& assetPath) {
  auto& slot = controllers_[assetPath];
  if (!slot) {
    std::filesystem::path path = locate(assetPath);
    auto clips = [this](const std::string& clipPath) { return clip(clipPath); };
    slot = std::make_shared<const ControllerDefinition>(parseController(readFile(path), path.string(), clips));
  }
  return slot;
}

}  // namespace sw
