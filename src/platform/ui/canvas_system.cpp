/*
 * Draws the scene's canvas elements and routes mouse, touch, keyboard and gamepad input to its
 * buttons, with both jobs resting on one hierarchy order. That order is worked out afresh for each
 * query and never stored, so a moved or hidden object counts at the next draw or press. Drawing
 * walks it forwards and hit testing backwards, so the button drawn on top gets the press. A press
 * is remembered per pointer until its release, which decides whether the button clicks. Screen
 * size, safe area and pixel scale are shared state in bottom-left pixel coordinates.
 */
#include "platform/ui/canvas_system.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/core/scene.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas_element.h"
#include "platform/ui/safe_area_anchors.h"
#include "platform/ui/ui_button.h"

namespace sw {

void CanvasSystem::setScreenSize(Vec2 pixels) {
  // Written as a negated test so that NaN is rejected along with zero and negative sizes.
  if (!(pixels.x > 0.0f && pixels.y > 0.0f))
    throw std::invalid_argument("canvas: screen size " + std::to_string(pixels.x) + " x " + std::to_string(pixels.y) +
                                " must be positive");
  if (pixels == screenSize_) return;
  screenSize_ = pixels;
  // Insets are measured against the screen, so they are parsed again for the new size. A rectangle
  // given through setSafeArea stays as it was, and with neither given the safe area follows the
  // whole screen.
  if (safeAreaInsets_)
    setSafeAreaInsets(*safeAreaInsets_);
  else if (!safeAreaGiven_)
    safeArea_ = screenRect();
}

void CanvasSystem::setSafeArea(const ScreenRect& area) {
  safeArea_ = area;
  safeAreaGiven_ = true;
  // Forgetting the insets keeps a later resize from overwriting this rectangle.
  safeAreaInsets_.reset();
}

void CanvasSystem::setSafeAreaInsets(std::string_view insets) {
  safeArea_ = parseSafeAreaInsets(insets, screenSize_);
  // On a resize `insets` views the text held by this very member, so a separate string is built
  // from it before the assignment replaces that text.
  safeAreaInsets_ = std::string(insets);
  safeAreaGiven_ = true;
}

void CanvasSystem::setPixelScale(float drawablePixelsPerPoint) {
  if (!(drawablePixelsPerPoint > 0.0f))
    throw std::invalid_argument("canvas: pixel scale " + std::to_string(drawablePixelsPerPoint) + " must be positive");
  pixelScale_ = drawablePixelsPerPoint;
}

namespace {
// Where a component stands in the scene's draw order: its root's creation order, then per level
// below (1, sibling index), then (0, its place among its object's components) — so an object's
// own elements come before its children's.
std::vector<std::uint64_t> hierarchyOrder(const Component& c) {
  std::vector<std::uint64_t> steps;
  const GameObject* o = &c.gameObject();
  // Climbs from the component's object and stops at the root, which is identified by its id
  // instead of a sibling index.
  for (; o->parent(); o = o->parent()) steps.push_back(o->siblingIndex());
  std::vector<std::uint64_t> key{o->id()};
  // The steps were gathered from the bottom up, and the key must run from the root down. The third
  // component of a child with sibling index 2 under root 7 gets {7, 1, 2, 0, 2}; the root's own
  // second component gets {7, 0, 1} and sorts before it, because 0 < 1.
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    key.push_back(1);
    key.push_back(*it);
  }
  const auto& list = c.gameObject().components();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == &c) {
      key.push_back(0);
      key.push_back(i);
    }
  return key;
}
}  // namespace

std::vector<UiButton*> CanvasSystem::buttonsInDrawOrder() const {
  std::vector<std::pair<std::vector<std::uint64_t>, UiButton*>> ordered;
  for (const auto& b : buttons_)
    if (b && b->isActiveAndEnabled()) ordered.emplace_back(hierarchyOrder(*b), b.get());
  // Vectors compare lexicographically, so the first level at which two paths differ decides. Only
  // the keys are compared, never the pointers.
  std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<UiButton*> buttons;
  for (const auto& entry : ordered) buttons.push_back(entry.second);
  return buttons;
}

void CanvasSystem::addButton(UiButton& button) {
  // Adding a button again must not list it twice. The removal also drops references whose button
  // is gone.
  removeButton(button);
  buttons_.emplace_back(&button);
}

void CanvasSystem::removeButton(const UiButton& button) {
  std::erase_if(buttons_, [&](const Ref<UiButton>& b) { return !b || b.get() == &button; });
}

bool CanvasSystem::pointerDown(PointerId pointer, Vec2 screenPosition) {
  const std::vector<UiButton*> buttons = buttonsInDrawOrder();
  // Drawn last is on top, so it takes the press.
  for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
    if (!(*it)->hitArea().contains(screenPosition)) continue;
    // One pointer holds at most one press, so an earlier one whose release never arrived is
    // replaced.
    std::erase_if(pressed_, [&](const auto& entry) { return entry.first == pointer; });
    pressed_.emplace_back(pointer, Ref<UiButton>(*it));
    return true;
  }
  return false;
}

// The result tells whether the press began on a button, not whether it clicked: sliding off before
// the release cancels the click but still consumes the event.
bool CanvasSystem::pointerUp(PointerId pointer, Vec2 screenPosition) {
  auto entry = std::find_if(pressed_.begin(), pressed_.end(), [&](const auto& e) { return e.first == pointer; });
  if (entry == pressed_.end()) return false;
  Ref<UiButton> button = entry->second;
  // The entry goes before click() runs, since a click handler may call back into the canvas and
  // change this list.
  pressed_.erase(entry);
  // The panel may have been hidden or the button destroyed while the pointer was down.
  if (button && button->isActiveAndEnabled() && button->hitArea().contains(screenPosition)) button->click();
  return true;
}

bool CanvasSystem::handleEvent(const SDL_Event& event) {
  const auto fromWindowPoints = [&](int x, int y) {
    // SDL counts from the top-left in window points; the canvas from the bottom-left in pixels.
    return Vec2{static_cast<float>(x) * pixelScale_, screenSize_.y - static_cast<float>(y) * pixelScale_};
  };
  // Touch positions arrive as fractions of the window, so the pixel scale plays no part: y = 0.25
  // on a 1600 pixel high screen gives 1200 from the bottom.
  const auto fromTouch = [&](float x, float y) { return Vec2{x * screenSize_.x, (1.0f - y) * screenSize_.y}; };
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL can also report a touch as a mouse event; taking both would handle one tap twice.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return false;
      const Vec2 at = fromWindowPoints(event.button.x, event.button.y);
      return event.type == SDL_MOUSEBUTTONDOWN ? pointerDown(PointerId::mouse(), at)
                                               : pointerUp(PointerId::mouse(), at);
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP: {
      const PointerId finger = PointerId::touch(event.tfinger.fingerId);
      const Vec2 at = fromTouch(event.tfinger.x, event.tfinger.y);
      return event.type == SDL_FINGERDOWN ? pointerDown(finger, at) : pointerUp(finger, at);
    }
    case SDL_KEYDOWN: {
      const SDL_Keycode key = event.key.keysym.sym;
      if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE) {
        UiButton* button = focusedButton();
        if (!button) return false;
        // A held key clicks once, yet its repeats are still consumed.
        if (!event.key.repeat) button->click();
        return true;
      }
      if (key == SDLK_TAB && focusedButton()) {
        moveFocus((event.key.keysym.mod & KMOD_SHIFT) ? -1 : 1);
        return true;
      }
      return false;
    }
    case SDL_CONTROLLERBUTTONDOWN: {
      const auto pad = static_cast<SDL_GameControllerButton>(event.cbutton.button);
      // Without a focused button the pad's presses go back as unhandled; with one, each press
      // counts as handled, mapped or not.
      if (!focusedButton()) return false;
      if (pad == SDL_CONTROLLER_BUTTON_A) {
        focusedButton()->click();
        return true;
      }
      if (pad == SDL_CONTROLLER_BUTTON_DPAD_LEFT || pad == SDL_CONTROLLER_BUTTON_DPAD_UP) moveFocus(-1);
      if (pad == SDL_CONTROLLER_BUTTON_DPAD_RIGHT || pad == SDL_CONTROLLER_BUTTON_DPAD_DOWN) moveFocus(1);
      return true;
    }
    default: return false;
  }
}

UiButton* CanvasSystem::focusedButton() const {
  const std::vector<UiButton*> buttons = buttonsInDrawOrder();
  // The chosen button has focus only while it is active. When it is hidden, focus falls to the
  // topmost MainButton, but the choice is kept and applies again once the button returns.
  if (chosen_ && std::find(buttons.begin(), buttons.end(), chosen_.get()) != buttons.end()) return chosen_.get();
  for (auto it = buttons.rbegin(); it != buttons.rend(); ++it)
    if ((*it)->MainButton) return *it;
  return nullptr;
}

void CanvasSystem::moveFocus(int step) {
  const std::vector<UiButton*> buttons = buttonsInDrawOrder();
  if (buttons.empty()) return;
  const auto at = std::find(buttons.begin(), buttons.end(), focusedButton());
  const auto count = static_cast<std::ptrdiff_t>(buttons.size());
  // With nothing focused, the start is picked so that a step forward lands on the first button and
  // a step back on the last.
  const std::ptrdiff_t from = at == buttons.end() ? (step > 0 ? -1 : 0) : at - buttons.begin();
  // The remainder of a negative number is negative in C++, hence the added count: of 3 buttons,
  // stepping back from 0 gives -1, then 2.
  chosen_ = buttons[static_cast<std::size_t>(((from + step) % count + count) % count)];
}

void CanvasSystem::addFocusRing(CanvasDrawList& list) const {
  const UiButton* button = focusedButton();
  if (!button) return;
  const ScreenRect area = button->hitArea().rect;
  const float width = 4.0f * pixelScale_;
  // The ring lies outside the hit area, 4 window points wide, which is 8 pixels at scale 2.
  const Vec2 low = area.min() - Vec2(width), high = area.max() + Vec2(width);
  list.addRectCorners(low, {high.x, low.y + width}, kFocusRingColor);
  list.addRectCorners({low.x, high.y - width}, high, kFocusRingColor);
  // The side bars stop short of the top and bottom bars, so no corner is painted twice.
  list.addRectCorners({low.x, low.y + width}, {low.x + width, high.y - width}, kFocusRingColor);
  list.addRectCorners({high.x - width, low.y + width}, {high.x, high.y - width}, kFocusRingColor);
}

void CanvasSystem::addElement(CanvasElement& element) {
  removeElement(element);
  elements_.emplace_back(&element);
}

void CanvasSystem::removeElement(const CanvasElement& element) {
  std::erase_if(elements_, [&](const Ref<CanvasElement>& e) { return !e || e.get() == &element; });
}

CanvasDrawList CanvasSystem::buildDrawList() const {
  std::vector<std::pair<std::vector<std::uint64_t>, const CanvasElement*>> ordered;
  for (const auto& e : elements_)
    if (e && e->isActiveAndEnabled()) ordered.emplace_back(hierarchyOrder(*e), e.get());
  std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  CanvasDrawList list;
  for (const auto& [key, element] : ordered) element->addToCanvas(list, *this);
  // The ring comes after the elements so that none hides it, and the margins come last, covering
  // whatever reaches outside the safe area.
  addFocusRing(list);
  addUnsafeMargins(list);
  return list;
}

void CanvasElement::onEnable() { scene().system<CanvasSystem>().addElement(*this); }

// A scene without a canvas system has no list to leave, so a null result is fine here.
void CanvasElement::onDisable() {
  if (auto* canvas = scene().findSystem<CanvasSystem>()) canvas->removeElement(*this);
}

void CanvasSystem::addUnsafeMargins(CanvasDrawList& list) const {
  const Vec2 screen = screenSize_;
  const Vec2 low = glm::clamp(safeArea_.min(), Vec2{0.0f}, screen);
  // Using `low` as the lower bound keeps the strips from crossing even when the safe area lies off
  // the screen.
  const Vec2 high = glm::clamp(safeArea_.max(), low, screen);
  const auto add = [&](Vec2 min, Vec2 max) {
    // Empty strips are skipped. On a 1000 x 2000 screen with a safe area from (0, 50) to (1000,
    // 1900), only the bottom 50 and top 100 pixels are covered.
    if (max.x > min.x && max.y > min.y) list.addRectCorners(min, max, kUnsafeMarginColor);
  };
  add({0.0f, 0.0f}, {low.x, screen.y});       // left, full height
  add({high.x, 0.0f}, {screen.x, screen.y});  // right, full height
  add({low.x, 0.0f}, {high.x, low.y});        // bottom, between the side strips
  add({low.x, high.y}, {high.x, screen.y});   // top, between the side strips
}

void CanvasSystem::draw(Renderer& renderer) const { renderer.drawCanvas(buildDrawList()); }

}  // namespace sw
