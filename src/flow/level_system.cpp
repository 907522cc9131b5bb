#include "flow/level_system.h"

namespace sw {

const char* kindText(TypeCharacters type) {
  return EnumNames<TypeCharacters>::names[static_cast<std::size_t>(type)];
}

}  // namespace sw
