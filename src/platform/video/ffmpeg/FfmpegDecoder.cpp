/*
 * Turns a clip held in memory into RGBA pictures. FFmpeg pulls the bytes through the read and seek
 * callbacks, the demuxer cuts them into packets, the decoder turns packets into frames, and a
 * scaler converts each frame before its rows are flipped. Open has to succeed before any other
 * call, since they use the codec and format contexts it creates. The packet and end-of-stream
 * flags carry progress from one NextFrame call to the next, and Rewind resets them.
 */
#include <algorithm>
#include <cstring>

#include "platform/video/VideoDecoder.h"
#include "platform/video/ffmpeg/Ffmpeg.h"

namespace mtb {
namespace {

using ffmpeg::AvError;

// The clip's bytes, read by FFmpeg through our own I/O callbacks.
struct MemorySource {
  std::string bytes;
  int64_t position = 0;

  // Hands out at most what is left, so a 100-byte request with 30 bytes remaining gets 30. The end
  // is reported as AVERROR_EOF, not as a count of 0.
  static int Read(void* opaque, uint8_t* buffer, int size) {
    auto* self = static_cast<MemorySource*>(opaque);
    const int64_t left = static_cast<int64_t>(self->bytes.size()) - self->position;
    if (left <= 0) return AVERROR_EOF;
    const int count = static_cast<int>(std::min<int64_t>(left, size));
    std::memcpy(buffer, self->bytes.data() + self->position, static_cast<size_t>(count));
    self->position += count;
    return count;
  }
  static int64_t Seek(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<MemorySource*>(opaque);
    const int64_t size = static_cast<int64_t>(self->bytes.size());
    // A size query, not a move: it answers with the total length and leaves the position alone.
    if (whence & AVSEEK_SIZE) return size;
    int64_t target = offset;
    switch (whence & ~AVSEEK_FORCE) {
      case SEEK_SET: break;
      case SEEK_CUR: target = self->position + offset; break;
      case SEEK_END: target = size + offset; break;
      default: return AVERROR(EINVAL);
    }
    // Landing exactly on the end is allowed, and the next Read then reports end of file. Anything
    // outside leaves the position as it was.
    if (target < 0 || target > size) return AVERROR(EINVAL);
    self->position = target;
    return target;
  }
};

class FfmpegDecoder final : public VideoDecoder {
 public:
  ~FfmpegDecoder() override {
    sws_freeContext(scale_);
    av_frame_free(&rgba_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    // Closed before the I/O context it reads through. The custom I/O flag makes FFmpeg leave that
    // context alone, so it is released separately below.
    if (format_) avformat_close_input(&format_);
    if (io_) {
      // Freed through the context and not through the pointer allocated in Open, because FFmpeg
      // may have swapped the buffer for another.
      av_freep(&io_->buffer);
      avio_context_free(&io_);
    }
  }

  // A failure may leave the object half built; the destructor copes with that, as each pointer
  // starts out null.
  bool Open(std::string bytes, std::string* error) {
    auto fail = [&](const std::string& why) { return ffmpeg::Fail(error, why); };
    source_.bytes = std::move(bytes);
    constexpr int kBufferSize = 64 * 1024;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kBufferSize));
    if (!buffer) return fail("out of memory");
    io_ = avio_alloc_context(buffer, kBufferSize, 0, &source_, &MemorySource::Read, nullptr, &MemorySource::Seek);
    if (!io_) {
      // The buffer belongs to the I/O context only once that exists, so here it has to be freed by
      // hand.
      av_free(buffer);
      return fail("out of memory");
    }
    format_ = avformat_alloc_context();
    if (!format_) return fail("out of memory");
    format_->pb = io_;
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Nothing the clip says may make FFmpeg open another file or address.
    format_->protocol_whitelist = av_strdup("");
    int rc = avformat_open_input(&format_, nullptr, nullptr, nullptr);
    if (rc < 0) {
      format_ = nullptr;  // freed by avformat_open_input on failure
      return fail("not a video file (" + AvError(rc) + ")");
    }
    rc = avformat_find_stream_info(format_, nullptr);
    if (rc < 0) return fail("unreadable video file (" + AvError(rc) + ")");
    const AVCodec* codec = nullptr;
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream_ < 0 || !codec) return fail("no decodable video stream");
    codec_ = avcodec_alloc_context3(codec);
    if (!codec_) return fail("out of memory");
    avcodec_parameters_to_context(codec_, format_->streams[stream_]->codecpar);
    rc = avcodec_open2(codec_, codec, nullptr);
    if (rc < 0) return fail("cannot open the decoder (" + AvError(rc) + ")");
    // Checked before any picture is converted: at the 4096 limit one RGBA picture already takes 64
    // MiB.
    if (codec_->width < 1 || codec_->height < 1 || codec_->width > 4096 || codec_->height > 4096)
      return fail("video size " + std::to_string(codec_->width) + "x" + std::to_string(codec_->height) +
                  " outside 1..4096");
    // The stream's own duration is preferred, counted in its time base: 25600 ticks of 1/12800 are
    // 2 s. The container's, in microseconds, is the fallback; with neither, the length stays 0.
    const AVStream* stream = format_->streams[stream_];
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
      length_ = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    else if (format_->duration > 0)
      length_ = static_cast<double>(format_->duration) / AV_TIME_BASE;
    frame_ = av_frame_alloc();
    rgba_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!frame_ || !rgba_ || !packet_) return fail("out of memory");
    return true;
  }

  int width() const override { return codec_->width; }
  int height() const override { return codec_->height; }
  double lengthSeconds() const override { return length_; }

  // Asks the decoder for a frame first and feeds it a packet only when it has none ready. Several
  // packets may go in before a picture comes out, and one call returns at most one picture.
  bool NextFrame(double& timeSeconds, std::vector<Color32>& pixels, std::string* error) override {
    for (;;) {
      int rc = avcodec_receive_frame(codec_, frame_);
      if (rc == 0) return Convert(timeSeconds, pixels, error);
      if (rc == AVERROR_EOF) return false;
      if (rc != AVERROR(EAGAIN)) return Fail(error, "decoding failed (" + AvError(rc) + ")");
      if (flushed_) return false;
      if (!havePacket_) {
        rc = av_read_frame(format_, packet_);
        if (rc < 0) {
          // No more packets can be read. The null packet tells the decoder to release the frames
          // it held back for reordering, and the loop goes on collecting them until EOF.
          flushed_ = true;
          avcodec_send_packet(codec_, nullptr);
          continue;
        }
        // Packets of other streams, such as sound, are dropped.
        if (packet_->stream_index != stream_) {
          av_packet_unref(packet_);
          continue;
        }
        havePacket_ = true;
      }
      rc = avcodec_send_packet(codec_, packet_);
      if (rc == AVERROR(EAGAIN)) continue;  // the decoder is full: take a frame out, then resend
      havePacket_ = false;
      av_packet_unref(packet_);
      if (rc < 0) return Fail(error, "decoding failed (" + AvError(rc) + ")");
    }
  }

  // The seek comes first, so if it fails the decoding state is untouched. After it, frames
  // buffered in the decoder and a packet still waiting belong to the old position and must go, and
  // clearing the end flag lets reading resume after the clip has run out.
  bool Rewind() override {
    if (av_seek_frame(format_, stream_, 0, AVSEEK_FLAG_BACKWARD) < 0) return false;
    avcodec_flush_buffers(codec_);
    if (havePacket_) av_packet_unref(packet_);
    havePacket_ = false;
    flushed_ = false;
    return true;
  }

 private:
  static bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
  }

  bool Convert(double& timeSeconds, std::vector<Color32>& pixels, std::string* error) {
    const AVStream* stream = format_->streams[stream_];
    const int64_t pts = frame_->best_effort_timestamp;
    // Time counts from the stream's start when that is positive: in ticks of 1/25, start 2 and
    // timestamp 7 give 5/25 = 0.2 s. A negative or unknown start counts as 0, and a frame without
    // a timestamp reports 0.
    timeSeconds = pts == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(pts - std::max<int64_t>(0, stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time)) * av_q2d(stream->time_base);
    const int w = frame_->width, h = frame_->height;
    if (w != codec_->width || h != codec_->height) return Fail(error, "the video changes size mid-stream");
    // Reuses the scaler while size and pixel format stay the same, and replaces it when the format
    // changes.
    scale_ = sws_getCachedContext(scale_, w, h, static_cast<AVPixelFormat>(frame_->format), w, h, AV_PIX_FMT_RGBA,
                                  SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scale_) return Fail(error, "cannot convert the video's pixels");
    rgbaBytes_.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    uint8_t* planes[4] = {rgbaBytes_.data(), nullptr, nullptr, nullptr};
    int strides[4] = {w * 4, 0, 0, 0};
    sws_scale(scale_, frame_->data, frame_->linesize, 0, h, planes, strides);
    // Only now may the frame's buffers go back, as the scaler has just read from them.
    av_frame_unref(frame_);
    pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    // With h = 4, row 0 is copied from source row 3 and row 3 from source row 0.
    for (int row = 0; row < h; ++row)  // top row first in the clip, bottom first in textures
      std::memcpy(pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(w),
                  rgbaBytes_.data() + static_cast<size_t>(h - 1 - row) * static_cast<size_t>(w) * 4,
                  static_cast<size_t>(w) * 4);
    return true;
  }

  // FFmpeg keeps this member's address from Open on, so the decoder must not be moved or copied
  // afterwards.
  MemorySource source_;
  AVIOContext* io_ = nullptr;
  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVFrame* rgba_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* scale_ = nullptr;
  std::vector<uint8_t> rgbaBytes_;
  int stream_ = -1;
  double length_ = 0;
  bool flushed_ = false;
  bool havePacket_ = false;  // read, not yet accepted by the decoder
};

}  // namespace

// Callers get a decoder only once it has opened fully, so width and height can rely on the codec
// context.
std::unique_ptr<VideoDecoder> VideoDecoder::Open(std::string bytes, std::string* error) {
  auto decoder = std::make_unique<FfmpegDecoder>();
  if (!decoder->Open(std::move(bytes), error)) return nullptr;
  return decoder;
}

}  // namespace mtb
