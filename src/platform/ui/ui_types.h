#pragma once

namespace sw {

// "UiRect", "Image", "Label" and "Button".
void registerUiTypes();

}  // namespace sw
