#include "platform/storage/StorageSync.h"

#include <fcntl.h>
#include <unistd.h>

namespace mtb {

bool StorageSync::FlushFile(int fd) { return ::fsync(fd) == 0; }

// The rename is only durable once the directory entry is on disk too; without this a power cut
// just after a save could bring back the file from before it.
void StorageSync::FlushDirectory(const std::filesystem::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The flushes above already made the change durable.
void StorageSync::AfterChange(const std::filesystem::path&) {}

}  // namespace mtb
