#include "platform/storage/StorageSync.h"

namespace mtb {

// FileIO's flush and rename already made the change durable.
void StorageSync::AfterChange(const std::filesystem::path&) {}

}  // namespace mtb
