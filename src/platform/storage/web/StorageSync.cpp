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

// No fsync here: in a build with ASYNCIFY the browser runtime's fsync copies the whole file system
// to the browser's storage and suspends the caller until it is done, beside the copy below.
bool StorageSync::FlushFile(int) { return true; }
void StorageSync::FlushDirectory(const std::filesystem::path&) {}

void StorageSync::AfterChange(const std::filesystem::path&) { mtb_storage_flush(); }

}  // namespace mtb
