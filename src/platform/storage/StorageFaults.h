#pragma once
#include <cerrno>
#include <cstddef>

namespace mtb {

// Makes the storage layer's atomic writes fail the way a full disk does, so tests can show that a
// failed save keeps the old file and says so. Off unless a test turns it on.
class StorageFaults {
 public:
  // Every write fails with `errorNumber` once `bytesAllowed` bytes of its file are written.
  static void FailWrites(int errorNumber = ENOSPC, size_t bytesAllowed = 0);
  static void Clear();
  // For FileIO: how many of `bytes` more bytes at `offset` may be written before the fault (all
  // of them when none is set), and the errno to fail with after that (0 for none).
  static size_t Allowed(size_t offset, size_t bytes, int* errorNumber);
};

}  // namespace mtb
