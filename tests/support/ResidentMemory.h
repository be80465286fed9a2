#pragma once
#include <cstddef>
#include <fstream>

#include <unistd.h>

namespace mtb::test {

// This process's resident memory in bytes (0 where /proc is missing).
inline size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t total = 0, resident = 0;
  if (!(statm >> total >> resident)) return 0;
  return resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace mtb::test
