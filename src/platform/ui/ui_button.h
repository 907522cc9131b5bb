#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/ui/screen_rect.h"

namespace sw {

// A click or tap released inside the object's (rotated) rect calls the operation named Method on
// every component of Target that has one. CanvasSystem routes the pointers, the keys and the
// gamepad buttons; a main button has the focus while nothing else was chosen.
class UiButton : public Component {
public:
  Ref<GameObject> Target;
  std::string Method;
  bool MainButton = false;

  static void reflect(Reflect<UiButton>& r);

  RotatedRect hitArea() const;
  // Logs a warning naming the button when the target is missing or nothing on it has Method.
  void click();

protected:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace sw
