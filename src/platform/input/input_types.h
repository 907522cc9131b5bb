#pragma once

namespace sw {

// "Joystick".
void registerInputTypes();

}  // namespace sw
