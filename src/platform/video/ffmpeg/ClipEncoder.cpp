/*
 * Paints each picture straight into YUV planes, hands it to the encoder and passes whatever
 * packets come out to the muxer. The order of calls matters: the encoder is opened, its parameters
 * go to the stream, then come the file, the header, the frames, the flush and the trailer. One
 * state struct owns the FFmpeg objects, so an early return at any step releases what exists so
 * far.
 */
#include "platform/video/ClipEncoder.h"

#include <cmath>

#include "platform/video/ffmpeg/Ffmpeg.h"

namespace mtb {
namespace {

using ffmpeg::AvError;

struct EncoderState {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  bool fileOpen = false;
  // The file must be closed while the format context still exists, because the I/O handle hangs
  // off it. The stream needs no release of its own: it goes with the context.
  ~EncoderState() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (format) {
      if (fileOpen) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }
};

// Moves out every packet the encoder has ready; one frame may yield none or several. EAGAIN means
// it wants another frame, EOF that a flush is complete, so both end the loop as success.
bool Drain(EncoderState& s, AVStream* stream, std::string* error) {
  for (;;) {
    const int got = avcodec_receive_packet(s.codec, s.packet);
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
    if (got < 0) {
      if (error) *error = "encoding failed: " + AvError(got);
      return false;
    }
    // Packets are stamped in encoder ticks, but the muxer may have chosen a finer unit. With 1/25
    // and 1/12800, frame 5 becomes 2560.
    av_packet_rescale_ts(s.packet, s.codec->time_base, stream->time_base);
    s.packet->stream_index = stream->index;
    const int written = av_interleaved_write_frame(s.format, s.packet);
    if (written < 0) {
      if (error) *error = "writing failed: " + AvError(written);
      return false;
    }
  }
}

}  // namespace

bool ClipEncoder::Write(const std::filesystem::path& file, const ClipSettings& clip, std::string* error) {
  auto fail = [&](const std::string& why) { return ffmpeg::Fail(error, why); };
  if (clip.width < 2 || clip.height < 2 || clip.width % 2 || clip.height % 2 || clip.framesPerSecond < 1 ||
      clip.seconds <= 0)
    return fail("clip size must be even and positive, with a positive rate and length");
  EncoderState s;
  const std::string path = file.string();
  if (avformat_alloc_output_context2(&s.format, nullptr, "mp4", path.c_str()) < 0 || !s.format)
    return fail("no MP4 muxer");
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!codec) return fail("no MPEG-4 encoder");
  AVStream* stream = avformat_new_stream(s.format, nullptr);
  s.codec = avcodec_alloc_context3(codec);
  if (!stream || !s.codec) return fail("out of memory");
  s.codec->width = clip.width;
  s.codec->height = clip.height;
  s.codec->time_base = AVRational{1, clip.framesPerSecond};
  s.codec->framerate = AVRational{clip.framesPerSecond, 1};
  s.codec->pix_fmt = AV_PIX_FMT_YUV420P;
  s.codec->gop_size = 12;
  s.codec->bit_rate = 400000;
  // Must be set before the encoder opens, so that it puts its headers in the codec parameters
  // instead of the stream.
  if (s.format->oformat->flags & AVFMT_GLOBALHEADER) s.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int rc = avcodec_open2(s.codec, codec, nullptr);
  if (rc < 0) return fail("cannot open the encoder: " + AvError(rc));
  avcodec_parameters_from_context(stream->codecpar, s.codec);
  // Only a hint: writing the header may replace it, which is why Drain reads it afresh.
  stream->time_base = s.codec->time_base;
  rc = avio_open(&s.format->pb, path.c_str(), AVIO_FLAG_WRITE);
  if (rc < 0) return fail("cannot create " + path + ": " + AvError(rc));
  s.fileOpen = true;
  rc = avformat_write_header(s.format, nullptr);
  if (rc < 0) return fail("cannot write the header: " + AvError(rc));

  s.frame = av_frame_alloc();
  s.packet = av_packet_alloc();
  if (!s.frame || !s.packet) return fail("out of memory");
  s.frame->format = AV_PIX_FMT_YUV420P;
  s.frame->width = clip.width;
  s.frame->height = clip.height;
  if (av_frame_get_buffer(s.frame, 0) < 0) return fail("out of memory");

  // Rounded to the nearest whole frame: 1.5 s at 25 per second is 37.5, giving 38.
  const int frames = static_cast<int>(std::lround(clip.seconds * clip.framesPerSecond));
  for (int n = 0; n < frames; ++n) {
    // The encoder may still hold the previous picture's buffer; this swaps in a copy if so,
    // keeping the painting below from altering it.
    if (av_frame_make_writable(s.frame) < 0) return fail("frame not writable");
    for (int y = 0; y < clip.height; ++y)
      for (int x = 0; x < clip.width; ++x)
        s.frame->data[0][y * s.frame->linesize[0] + x] = static_cast<uint8_t>((x + y + n * 3) & 0xff);
    // Chroma planes have half the size in both directions, hence the even width and height.
    for (int y = 0; y < clip.height / 2; ++y)
      for (int x = 0; x < clip.width / 2; ++x) {
        s.frame->data[1][y * s.frame->linesize[1] + x] = static_cast<uint8_t>((128 + y + n * 2) & 0xff);
        s.frame->data[2][y * s.frame->linesize[2] + x] = static_cast<uint8_t>((64 + x + n * 5) & 0xff);
      }
    s.frame->pts = n;
    rc = avcodec_send_frame(s.codec, s.frame);
    if (rc < 0) return fail("encoding failed: " + AvError(rc));
    if (!Drain(s, stream, error)) return false;
  }
  // A null frame starts the flush; the packets still held back must be drained before the trailer.
  avcodec_send_frame(s.codec, nullptr);
  if (!Drain(s, stream, error)) return false;
  rc = av_write_trailer(s.format);
  if (rc < 0) return fail("cannot finish " + path + ": " + AvError(rc));
  return true;
}

}  // namespace mtb
