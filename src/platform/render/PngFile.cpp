/*
 * Encodes the picture into memory with stb_image_write and then hands the finished bytes to FileIO
 * in one piece, so a failed encoding does not touch the target file.
 */
#include "platform/render/PngFile.h"

// Private to this file: other parts of the program may compile their own copy.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <string_view>

#include "platform/storage/FileIO.h"

namespace mtb {
namespace {
// The encoder may deliver its output in several pieces, so they are appended to the string passed
// as context.
void Append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}
}  // namespace

bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error) {
  // Widened before multiplying, so large sizes do not overflow int. A 2x3 picture needs exactly 24
  // bytes.
  if (width < 1 || height < 1 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    error = "no picture to write";
    return false;
  }
  std::string bytes;
  if (!stbi_write_png_to_func(Append, &bytes, width, height, 4, rgba.data(), width * 4)) {
    error = "the picture could not be encoded";
    return false;
  }
  std::string why;
  if (!FileIO::WriteAtomically(path, bytes, &why)) {
    error = "cannot write " + path.string() + (why.empty() ? "" : ": " + why);
    return false;
  }
  return true;
}

}  // namespace mtb
