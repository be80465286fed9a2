/*
 * Holds a process-wide write fault in two atomics, which FileIO consults through Allowed before
 * each write.
 */
#include "platform/storage/StorageFaults.h"

#include <atomic>

namespace mtb {
namespace {
std::atomic<int> g_error{0};
std::atomic<size_t> g_bytesAllowed{0};
}  // namespace

void StorageFaults::FailWrites(int errorNumber, size_t bytesAllowed) {
  // The limit is stored before the error, so a thread that sees the new error also sees its limit.
  g_bytesAllowed = bytesAllowed;
  g_error = errorNumber;
}

void StorageFaults::Clear() { g_error = 0; }

size_t StorageFaults::Allowed(size_t offset, size_t bytes, int* errorNumber) {
  *errorNumber = g_error;
  if (*errorNumber == 0) return bytes;
  const size_t limit = g_bytesAllowed;
  // With a limit of 10, 5 bytes at offset 8 give 2, and at offset 10 give 0. Testing the offset
  // first keeps the unsigned subtraction from wrapping.
  return offset >= limit ? 0 : (bytes < limit - offset ? bytes : limit - offset);
}

}  // namespace mtb
