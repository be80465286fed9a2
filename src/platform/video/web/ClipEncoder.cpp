/*
 * Always refuses to encode, giving the reason when asked, and creates no file.
 */
#include "platform/video/ClipEncoder.h"

namespace mtb {

bool ClipEncoder::Write(const std::filesystem::path&, const ClipSettings&, std::string* error) {
  if (error) *error = "cannot encode video in the browser build";
  return false;
}

}  // namespace mtb
