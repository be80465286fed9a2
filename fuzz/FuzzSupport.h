#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "content/replay/Fnv1a.h"

// Shared by every fuzz target: a quiet game environment set up once per process, and a check that
// stops the run the way a sanitizer would, so that libFuzzer keeps the input that broke a promise
// (not only the ones that crash).
namespace mtb::fuzz {

// Log echo off, assets from the source tree, and a persistent data directory of its own (on
// /dev/shm where there is one, since the save targets write a file per input), set up on the first
// call; every call empties the in-memory log.
const std::filesystem::path& Prepare();

inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// For files sealed by a trailing FNV-1a (replays, ghosts): the bytes with their last 8 made the
// seal of the rest, so the fuzzer reaches the body and not only the seal check. None below 8 bytes.
inline std::optional<std::string> Resealed(std::string_view bytes) {
  if (bytes.size() < 8) return std::nullopt;
  std::string sealed(bytes.substr(0, bytes.size() - 8));
  const uint64_t h = Fnv1a(sealed);
  for (int i = 0; i < 8; ++i) sealed.push_back(static_cast<char>(h >> (8 * i)));
  return sealed;
}

[[noreturn]] inline void Broken(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, what);
  std::abort();
}

}  // namespace mtb::fuzz

#define MTB_FUZZ_CHECK(condition) \
  ((condition) ? (void)0 : ::mtb::fuzz::Broken(#condition, __FILE__, __LINE__))
