#pragma once
#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/scene_system.h"
#include "platform/render/canvas_draw_list.h"
#include "platform/ui/pointer.h"
#include "platform/ui/screen_rect.h"

namespace sw {

class GameObject;
class Renderer;
class CanvasElement;
class UiButton;

// The scene's screen-space UI: screen size, safe area and pixel scale (set by the platform each
// frame), routing of clicks and taps to buttons, and drawing of every canvas element.
// Positions are drawable pixels, origin bottom-left. The pixel scale (drawable pixels per window
// point) multiplies every canvas unit (rect offsets, font sizes, corner radii) so the UI keeps
// its size on high-DPI screens and text is rasterised at full resolution.
class CanvasSystem : public SceneSystem {
public:
  explicit CanvasSystem(Scene& scene) : SceneSystem(scene) {}

  static constexpr Color kUnsafeMarginColor{0.0f, 0.0f, 0.0f, 0.6f};

  Vec2 screenSize() const { return screenSize_; }
  // Throws std::invalid_argument for a size that is not positive.
  void setScreenSize(Vec2 pixels);
  ScreenRect screenRect() const { return {Vec2{0.0f}, screenSize_}; }

  // The whole screen unless insets or a rect were given. Insets ("L,T,R,B" pixels, as for
  // --safe-area) follow later screen size changes; both throw std::invalid_argument for bad input.
  ScreenRect safeArea() const { return safeArea_; }
  void setSafeArea(const ScreenRect& area);
  void setSafeAreaInsets(std::string_view insets);

  float pixelScale() const { return pixelScale_; }
  void setPixelScale(float drawablePixelsPerPoint);

  // A press on the topmost active, enabled button is consumed; its release is consumed too and
  // clicks the button when it lands inside the button's (rotated) rect.
  bool pointerDown(PointerId pointer, Vec2 screenPosition);
  bool pointerUp(PointerId pointer, Vec2 screenPosition);
  // Mouse (left button) and touch events; the mouse copies SDL makes of touches are ignored.
  // Keys and gamepad buttons reach the focused button: Enter, Space or A click it; Tab (Shift+Tab)
  // and the d-pad move the focus. Only consumed while a button is on screen to take them.
  bool handleEvent(const SDL_Event& event);

  // The button the keys and the gamepad act on: the one chosen with Tab or the d-pad while it is
  // on screen, else the topmost main button, else none.
  UiButton* focusedButton() const;
  void moveFocus(int step);
  // Ringed so the player sees what Enter does.
  static constexpr Color kFocusRingColor{1.0f, 1.0f, 1.0f, 0.95f};

  // Every active, enabled element in hierarchy order, then the unsafe margins darkened.
  CanvasDrawList buildDrawList() const;
  void addElement(CanvasElement& element);
  void removeElement(const CanvasElement& element);
  // Active, enabled buttons list themselves, so a press or a key never walks the scene.
  void addButton(UiButton& button);
  void removeButton(const UiButton& button);
  void draw(Renderer& renderer) const;

private:
  std::vector<UiButton*> buttonsInDrawOrder() const;
  void addUnsafeMargins(CanvasDrawList& list) const;

  Vec2 screenSize_{1280.0f, 720.0f};
  ScreenRect safeArea_{Vec2{0.0f}, Vec2{1280.0f, 720.0f}};
  std::optional<std::string> safeAreaInsets_;
  bool safeAreaGiven_ = false;
  float pixelScale_ = 1.0f;
  void addFocusRing(CanvasDrawList& list) const;

  std::vector<std::pair<PointerId, Ref<UiButton>>> pressed_;
  Ref<UiButton> chosen_;
  std::vector<Ref<CanvasElement>> elements_;
  std::vector<Ref<UiButton>>
      buttons_;  // active and enabled, in no particular order  // active and enabled, in no particular order
};

}  // namespace sw
