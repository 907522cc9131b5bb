#include <emscripten.h>

#include "platform/storage/store_sync.h"

namespace sw {

// The page's script (web/glue.js) mounted the folder on IndexedDB before the game started; it
// runs one copy at a time and another after it when commits came in meanwhile.
void syncStoreFolder() {
  EM_ASM({ Module.syncStore(); });
}

}  // namespace sw
