#pragma once
#include "platform/core/component.h"

namespace sw {

// The thrown hammer loosens the building site's bricks at its first touch of the site.
class Hammer : public Component {
public:
  static void reflect(Reflect<Hammer>& r);

protected:
  void onTriggerBegin(Component& other) override;

private:
  bool Stop = false;
};

}  // namespace sw
