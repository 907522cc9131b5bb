#pragma once

namespace sw {

// "UiRect", "UiImage", "Label" and "Button".
void registerUiTypes();

}  // namespace sw
