/*
 * Turns haptic words into patterns by exact match, and finds the level's context through the
 * object tagged as the main game. A scene without that object, or whose object lacks the
 * component, yields null.
 */
#include "game_base/level_context.h"

#include "game_base/vocabulary.h"
#include "platform/core/scene.h"

namespace sw {

std::optional<Haptic> hapticNamed(const std::string& word) {
  if (word == vocab::haptic::Light) return Haptic::Light;
  if (word == vocab::haptic::Medium) return Haptic::Medium;
  if (word == vocab::haptic::Heavy) return Haptic::Heavy;
  if (word == vocab::haptic::Vibrate) return Haptic::Vibrate;
  if (word == vocab::haptic::Failure) return Haptic::Failure;
  return std::nullopt;
}

LevelContext* levelContext(const Scene& scene) {
  GameObject* game = scene.findWithTag(vocab::tag::MainGame);
  return game ? game->getComponent<LevelContext>() : nullptr;
}

}  // namespace sw
