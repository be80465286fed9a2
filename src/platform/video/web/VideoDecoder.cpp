#include "platform/video/VideoDecoder.h"

namespace mtb {

// The browser build has no video decoder: every clip fails to open, as a broken clip does, so a
// video interstitial reports that it cannot play and the ads facade falls back to its next choice.
std::unique_ptr<VideoDecoder> VideoDecoder::Open(std::string, std::string* error) {
  if (error) *error = "cannot play video in the browser build";
  return nullptr;
}

}  // namespace mtb
