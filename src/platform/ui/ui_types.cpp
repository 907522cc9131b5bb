/*
 * Registers the four UI component classes under the names by which the type registry knows them.
 */
#include "platform/ui/ui_types.h"

#include "platform/core/reflect.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_label.h"
#include "platform/ui/ui_rect.h"

namespace sw {

void registerUiTypes() {
  TypeRegistry& types = TypeRegistry::instance();
  types.add<UiRect>("UiRect");
  types.add<UiImage>("UiImage");
  types.add<UiLabel>("UiLabel");
  types.add<UiButton>("UiButton");
}

}  // namespace sw
