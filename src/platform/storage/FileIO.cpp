/*
 * Reads whole files into strings, and replaces or deletes files on disk. A write runs in a fixed
 * order: fill a temporary file, flush it, close it, rename it over the target, then flush the
 * directory. A failure once the temporary file is open deletes it and leaves the target alone. The
 * reason for a failure is built only when the caller passed a string for it.
 */
#include "platform/storage/FileIO.h"

#include "platform/storage/StorageSync.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/storage/StorageFaults.h"

namespace mtb {
namespace {
void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}
}  // namespace

std::optional<std::string> FileIO::Read(const std::filesystem::path& file, std::string* error) {
  // Straight into the string, sized from the file: every start reads a few dozen of these.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetError(error, "cannot open " + file.string());
    return std::nullopt;
  }
  struct stat info {};
  std::string bytes;
  // A regular file is asked for a byte more than its size: a read that comes back short of that
  // has met the end, with no second read to learn it.
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  // For a 10-byte file 11 bytes are asked for; the 10 that arrive end the loop, and the resize at
  // the end drops the spare one.
  if (regular) bytes.resize(static_cast<size_t>(info.st_size) + 1);
  size_t used = 0;
  char more[4096];  // past the size the file had when opened, if it grew since
  while (true) {
    const bool sized = used < bytes.size();
    const size_t asked = sized ? bytes.size() - used : sizeof more;
    const ssize_t n = sized ? ::read(fd, bytes.data() + used, asked) : ::read(fd, more, asked);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      SetError(error, "cannot read " + file.string());
      return std::nullopt;
    }
    if (n == 0) break;
    // Reached with `used` equal to the string's size, so the append keeps the two in step.
    if (!sized) bytes.append(more, static_cast<size_t>(n));
    used += static_cast<size_t>(n);
    if (regular && sized && static_cast<size_t>(n) < asked) break;
  }
  ::close(fd);
  bytes.resize(used);
  return bytes;
}

bool FileIO::WriteAtomically(const std::filesystem::path& file, std::string_view bytes, std::string* error) {
  std::error_code ec;
  // A failure here is left for the open below to report.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // Beside the target, so the rename stays within one file system; across two it would fail.
  const std::filesystem::path temp = file.string() + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    SetError(error, "cannot create " + temp.string() + ": " + std::strerror(errno));
    return false;
  }
  size_t written = 0;
  while (written < bytes.size()) {
    int fault = 0;
    const size_t chunk = StorageFaults::Allowed(written, bytes.size() - written, &fault);
    // With a test fault due, write is skipped and the comma expression yields -1 with errno set,
    // so the fault takes the same path as a real failure.
    const ssize_t n = chunk > 0 ? ::write(fd, bytes.data() + written, chunk) : (errno = fault, -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      // The message is built before close and unlink, which may overwrite errno.
      SetError(error, "cannot write " + temp.string() + ": " + std::strerror(errno));
      ::close(fd);
      ::unlink(temp.c_str());
      return false;
    }
    written += static_cast<size_t>(n);
  }
  if (!StorageSync::FlushFile(fd)) {
    SetError(error, "cannot flush " + temp.string() + ": " + std::strerror(errno));
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  // Some file systems report a delayed write error only at close, so the rename waits for its
  // result.
  if (::close(fd) != 0) {
    SetError(error, "cannot close " + temp.string() + ": " + std::strerror(errno));
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    SetError(error, "cannot replace " + file.string() + ": " + std::strerror(errno));
    ::unlink(temp.c_str());
    return false;
  }
  StorageSync::FlushDirectory(file.has_parent_path() ? file.parent_path() : std::filesystem::path("."));
  StorageSync::AfterChange(file);
  return true;
}

bool FileIO::Exists(const std::filesystem::path& file) {
  std::error_code ec;
  return std::filesystem::exists(file, ec);
}

bool FileIO::Remove(const std::filesystem::path& file, std::string* error) {
  std::error_code ec;
  // A file that is already absent sets no error, so deleting it counts as success.
  std::filesystem::remove(file, ec);
  if (ec) {
    SetError(error, "cannot delete " + file.string() + ": " + ec.message());
    return false;
  }
  StorageSync::AfterChange(file);
  return true;
}

}  // namespace mtb
