#pragma once

namespace sw {

// "UiRect", "UiImage", "UiLabel" and "UiButton".
void registerUiTypes();

}  // namespace sw
