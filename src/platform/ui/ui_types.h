#pragma once

namespace sw {

// "CanvasRect", "Image", "Label" and "Button".
void registerUiTypes();

}  // namespace sw
