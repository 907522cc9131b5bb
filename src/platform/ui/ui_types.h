#pragma once

namespace sw {

// "UiRect", "UiImage", "UiLabel" and "Button".
void registerUiTypes();

}  // namespace sw
