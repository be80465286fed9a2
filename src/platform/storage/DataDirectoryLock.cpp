/*
 * Claims a data directory for one process by taking a non-blocking flock on a file inside it.
 * Acquire checks the directory first, then opens and locks the file, and stores the descriptor in
 * fd_ as its last step, so a set fd_ means the lock was obtained. Release closes that descriptor
 * and resets fd_.
 */
#include "platform/storage/DataDirectoryLock.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace mtb {
namespace {

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// The holder writes its process id into the lock file, so the refusal can say who holds it.
std::string HolderOf(int fd) {
  char buffer[32] = {};
  const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
  if (n <= 0) return {};
  std::string pid(buffer, static_cast<size_t>(n));
  while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
  // "4321\n" yields " (process 4321)"; an empty file or one with other characters yields nothing,
  // and the refusal then names no process.
  if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) return {};
  return " (process " + pid + ")";
}

}  // namespace

bool DataDirectoryLock::Acquire(const std::filesystem::path& directory, std::string* error) {
  // A lock already held is given up first, even if the new attempt then fails.
  Release();
  const std::string where = "the data directory " + directory.string();
  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
  if (!std::filesystem::is_directory(directory, ec)) {
    SetError(error, "cannot use " + where + ": " +
                        (std::filesystem::exists(directory, ec) ? std::string("it is not a directory")
                                                                : std::string("it cannot be created")));
    return false;
  }
  if (::access(directory.c_str(), W_OK | X_OK) != 0) {
    SetError(error, "cannot use " + where + ": " + std::strerror(errno));
    return false;
  }
  const std::filesystem::path file = directory / kFileName;
  // Opened without O_TRUNC, because the file may belong to a running holder whose process id must
  // stay readable.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    SetError(error, "cannot use " + where + ": " + std::strerror(errno));
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int reason = errno;
    if (reason == EWOULDBLOCK)
      SetError(error, "another game is already running on " + where + HolderOf(fd));
    else
      SetError(error, "cannot lock " + where + ": " + std::strerror(reason));
    ::close(fd);
    return false;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  // Emptied first, since writing "77\n" over "12345\n" would leave "77\n45\n". A failure here does
  // not fail Acquire: the flock is what counts.
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
  fd_ = fd;
  return true;
}

void DataDirectoryLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the only descriptor drops the lock; the file stays for the next run
  // Reset so that a second Release, or the destructor, does not close a descriptor number reused
  // elsewhere.
  fd_ = -1;
}

}  // namespace mtb
