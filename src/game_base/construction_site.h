#pragma once
#include "platform/core/component.h"

namespace sw {

// What the characters do to the level's building site. The site stands on a floor above the
// characters (it deals with them as carriers), so they reach it through this.
class ConstructionSite : public Component {
public:
  // A character with bricks on its back touched the site: it joins the delivery roster.
  virtual void SearchCompetitors(GameObject* Object) = 0;
  // A character has reached its result point.
  virtual void ManageDetectPointResult() = 0;
  // The thrown hammer has reached the site.
  virtual void UnKinematicBricks() = 0;
};

}  // namespace sw
