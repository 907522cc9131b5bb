/*
 * Opens and closes controllers as SDL reports them and keeps one raw left-stick position that all
 * of them share. handleEvent feeds the controller map and that position; leftStick reads the
 * position back with y flipped and the dead zone applied, and rumble goes to every open
 * controller.
 */
#include "platform/input/gamepads.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "platform/input/dead_zone.h"

namespace sw {

Gamepads::~Gamepads() {
  for (const auto& [instance, controller] : controllers_) SDL_GameControllerClose(controller);
}

bool Gamepads::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    // SDL puts a device index in `which` for an added controller but an instance id for a removed
    // one, hence the different parameters of open and close.
    case SDL_CONTROLLERDEVICEADDED: open(event.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: close(event.cdevice.which); return true;
    case SDL_CONTROLLERAXISMOTION:
      setLeftStickAxis(static_cast<SDL_GameControllerAxis>(event.caxis.axis), event.caxis.value);
      return true;
    default: return false;
  }
}

void Gamepads::setLeftStickAxis(SDL_GameControllerAxis axis, std::int16_t value) {
  // -32768 would overshoot -1 by a hair.
  const float normalised = std::max(-1.0f, static_cast<float>(value) / 32767.0f);
  if (axis == SDL_CONTROLLER_AXIS_LEFTX) raw_.x = normalised;
  if (axis == SDL_CONTROLLER_AXIS_LEFTY) raw_.y = normalised;
}

// SDL sends one axis per event, so the dead zone, which needs the length of both together, is
// applied on reading and raw_ stays as it came.
Vec2 Gamepads::leftStick() const { return applyRadialDeadZone({raw_.x, -raw_.y}, deadZone_); }

void Gamepads::rumble(float low, float high, std::uint32_t milliseconds) {
  // Clamped first, since a strength outside 0..1 would not fit 16 bits; 0.5 becomes 32767.
  const auto strength = [](float s) { return static_cast<Uint16>(std::clamp(s, 0.0f, 1.0f) * 65535.0f); };
  for (const auto& [instance, controller] : controllers_)
    SDL_GameControllerRumble(controller, strength(low), strength(high), milliseconds);
}

void Gamepads::open(int deviceIndex) {
  // SDL also announces controllers already present at start-up; open each one once.
  const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (controllers_.contains(instance)) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) {
    log::warning("gamepad " + std::to_string(deviceIndex) + " could not be opened: " + SDL_GetError());
    return;
  }
  controllers_[instance] = controller;
  const char* name = SDL_GameControllerName(controller);
  log::info(std::string("gamepad connected: ") + (name ? name : "unnamed"));
}

void Gamepads::close(SDL_JoystickID instance) {
  const auto found = controllers_.find(instance);
  if (found == controllers_.end()) return;
  SDL_GameControllerClose(found->second);
  controllers_.erase(found);
  raw_ = Vec2{0.0f};  // a stick unplugged mid-turn must not keep steering
  log::info("gamepad disconnected");
}

}  // namespace sw
