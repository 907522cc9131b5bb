/*
 * Registers Joystick with the type registry under the name "Joystick".
 */
#include "platform/input/input_types.h"

#include "platform/core/reflect.h"
#include "platform/input/joystick.h"

namespace sw {

void registerInputTypes() { TypeRegistry::instance().add<Joystick>("Joystick"); }

}  // namespace sw
