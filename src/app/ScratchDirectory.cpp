/*
 * Makes a uniquely named temporary directory that lives as long as its object.
 */
#include "app/ScratchDirectory.h"

#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace mtb::app {

ScratchDirectory::ScratchDirectory() {
  const auto base = std::filesystem::temp_directory_path();
  for (int k = 0; path_.empty() && k < 100; ++k) {
    const auto candidate = base / ("mtb-replay-" + std::to_string(std::random_device{}()) + "-" + std::to_string(k));
    std::error_code ec;
    // False when the name is taken, so an existing directory is never adopted and later deleted.
    if (std::filesystem::create_directory(candidate, ec)) path_ = candidate;
  }
  if (path_.empty()) throw std::runtime_error("cannot create a scratch directory under " + base.string());
}

ScratchDirectory::~ScratchDirectory() {
  // With an error code, a failed removal does not throw from the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace mtb::app
