#pragma once
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/animation/controller_instance.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"

namespace sw {

// Plays a controller on its object. Each advance (by the scene's AnimationSystem) writes every
// track's local position, rotation and scale to the child found by the track's path ("" is this
// object), then calls each clip event's operation on every component of this object that
// registered one of that name. Copies share the definition and keep their own state; destroying
// the Animator leaves the last pose in place.
class Animator : public Component {
public:
  // The definition is immutable and shared by every Animator that plays it.
  Asset<const ControllerDefinition> Controller;

  static void reflect(Reflect<Animator>& r);

  // For definitions built or loaded in code; it has no asset path, so it saves as null.
  void setController(std::shared_ptr<const ControllerDefinition> definition);

  // Without a controller these log an error and change nothing; getBool then gives false.
  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  // Empty without a controller.
  const std::string& currentState() const;

protected:
  void onCreate() override;
  void onDestroy() override;

private:
  friend class AnimationSystem;
  class TransformSink;

  void advance(float dt);
  // The state of the current Controller, restarted when the field names another definition.
  ControllerInstance* instance() const;
  ControllerInstance* instanceOrError(std::string_view operation) const;

  mutable std::unique_ptr<ControllerInstance> instance_;
  std::set<std::string, std::less<>> warnedPaths_;  // missing children already reported
};

}  // namespace sw
