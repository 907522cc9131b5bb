#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/animation/clip.h"
#include "platform/animation/controller.h"

namespace sw {

// Loads clips and controllers from files below the assets folder, by asset path such as
// "animation/clips/Idle.json", and shares each loaded file. Throws AnimationLoadError.
class AnimationAssets {
public:
  explicit AnimationAssets(std::filesystem::path assetRoot);

  std::shared_ptr<const Clip> clip(const std::string& assetPath);
  std::shared_ptr<const ControllerDefinition> controller(const std::string& assetPath);

private:
  std::filesystem::path locate(const std::string& assetPath) const;

  std::filesystem::path root_;
  std::map<std::string, std::shared_ptr<const Clip>> clips_;
  std::map<std::string, std::shared_ptr<const ControllerDefinition>> controllers_;
};

}  // namespace sw
