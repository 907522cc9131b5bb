#pragma once
#include <optional>
#include <string_view>

#include "platform/core/math.h"

namespace sw {

// Local transform values a clip drives on one object; channels the clip does not animate stay empty
// so the object keeps its own value for them.
struct LocalPose {
  std::optional<Vec3> position;
  std::optional<Quat> rotation;
  std::optional<Vec3> scale;
};

// Receives the pose of every animated object on each update; path "" is the animated object itself.
class PoseSink {
public:
  virtual ~PoseSink() = default;
  virtual void applyPose(std::string_view path, const LocalPose& pose) = 0;
};

// Receives the operation names of the clip events passed during an update, in time order.
class EventSink {
public:
  virtual ~EventSink() = default;
  virtual void onAnimationEvent(std::string_view operation) = 0;
};

}  // namespace sw
