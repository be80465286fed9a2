#include "platform/storage/StorageSync.h"

#include <emscripten.h>

#include "platform/core/Log.h"

extern "C" {
// web/library_mtb.js: copies the in-memory file system to the browser's storage, one copy at a
// time (a change during a copy schedules one more), and reports a failure back below.
void mtb_storage_flush();

EMSCRIPTEN_KEEPALIVE void MtbStorageFlushFailed(const char* reason) {
  mtb::Log::Warning(std::string("could not keep the data directory in the browser's storage: ") + reason);
}
}

namespace mtb {

void StorageSync::AfterChange(const std::filesystem::path&) { mtb_storage_flush(); }

}  // namespace mtb
