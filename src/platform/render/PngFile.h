#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace mtb {

// Writes RGBA pixels (top row first) as a PNG, atomically: a crash never leaves half a picture.
// False with the reason in `error`.
bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error);

}  // namespace mtb
