#pragma once

namespace sw {

// Called after every commit to the store. On the desktop SQLite's own sync has made the commit
// durable by then; in the browser the files live in memory, and this copies the folder of the
// store to IndexedDB (store_sync_web.cpp).
#ifdef __EMSCRIPTEN__
void syncStoreFolder();
#else
inline void syncStoreFolder() {}
#endif

}  // namespace sw
