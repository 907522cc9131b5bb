#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace sw {

class AudioSourceComponent;
class Scene;
class SoundClip;
struct LevelResult;

// The haptic patterns the actors ask for.
enum class Haptic { Light, Medium, Heavy, Vibrate, Failure };
// The pattern a word of `vocab::haptic` names; none for any other text.
std::optional<Haptic> hapticNamed(const std::string& word);

// What the actors of a world scene need of the assembled level and of its feedback. The game
// controller that assembles the level answers it (on the object tagged "MainGame"), so an actor
// reads the level from here and never needs the controller's own header.
class LevelContext : public Component {
public:
  // The assembled level.
  virtual GameObject* player() const = 0;  // the player character
  virtual GameObject* site() const = 0;    // the level's building site
  // One group of stones per palette colour, each named by its colour code.
  virtual const std::vector<Ref<GameObject>>& stoneGroups() const = 0;
  virtual const std::vector<Color>& colors() const = 0;  // the palette; the player's colour first
  virtual int numberOfCompetitors() const = 0;           // characters of this level, the player included

  // Feedback.
  virtual void ManageHaptic(Haptic pattern) = 0;
  virtual void ManageSoundEffect(AudioSourceComponent* Source, const SoundClip* Clip) = 0;

  // The level's course as the actors report it.
  virtual void ManageMenu() = 0;  // the player's first move starts the race
  virtual void FinishPlay() = 0;  // the last brick is laid
  // Every character stands on its result point: the ranked rows of the site's result show.
  virtual void ShowResults(const LevelResult& result) = 0;
  virtual void Win() = 0;
  virtual void Lose() = 0;
};

// The context of the scene, or null where no controller assembled one (tools, bare test scenes).
LevelContext* levelContext(const Scene& scene);

}  // namespace sw
