#pragma once
#include <vector>

#include "platform/core/component.h"

namespace sw::app {

// Demo of a renderer's own material: on start it tints its own copy, so the other renderers of
// the shared material keep their colour; its button cycles the tint.
class DemoTint : public Component {
public:
  std::vector<Color> Tints;

  static void reflect(Reflect<DemoTint>& r);

  void NextTint();

protected:
  void start() override;

private:
  void apply();
  std::size_t index_ = 0;
};

}  // namespace sw::app
