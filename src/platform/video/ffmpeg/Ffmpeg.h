#pragma once
// What the clip encoder and decoder share of FFmpeg: its headers (a C library) and its errors.
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace mtb::ffmpeg {

// FFmpeg's own text for a negative return code.
inline std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof(text));
  return text;
}

// Stores `why` where the caller asked for it and says the step failed.
inline bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

}  // namespace mtb::ffmpeg
