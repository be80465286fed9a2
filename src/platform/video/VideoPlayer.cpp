/*
 * Loads a clip, decodes it and shows its frames on a texture in step with game time. Prepare and
 * Play start a load: an address is fetched by a coroutine in Loading, while a file goes straight
 * to Opening. Update does the rest: it opens the decoder, moves to Prepared, advances the clock
 * and raises the callbacks. Failures found earlier are parked in pendingFailed_ until Update
 * reports them.
 */
#include "platform/video/VideoPlayer.h"

#include <filesystem>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/net/WebRequest.h"
#include "platform/storage/FileIO.h"
#include "platform/video/VideoDecoder.h"

namespace mtb {
namespace {
bool IsAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }
}  // namespace

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::Awake() {
  if (playOnAwake && !url.empty()) Play();
}

void VideoPlayer::Prepare() {
  // A load already running for this url is left alone.
  if ((state_ == State::Loading || state_ == State::Opening) && source_ == url) return;
  if (state_ == State::Prepared && source_ == url) {
    // Already prepared, so the next update just announces it again.
    announcePrepared_ = true;
    return;
  }
  StartLoading();
}

void VideoPlayer::StartLoading() {
  if (fetch_.IsValid()) StopCoroutine(fetch_);
  decoder_.reset();
  playing_ = false;
  time_ = 0;
  length_ = 0;
  // A negative time means that no decoded frame is waiting in ahead_.
  nextFrameTime_ = -1;
  clipEnded_ = false;
  source_ = url;
  pendingBytes_.clear();
  pendingError_.clear();
  pendingFailed_ = false;
  if (!IsAddress(url)) {
    state_ = State::Opening;  // the file is read in the next update
    return;
  }
  state_ = State::Loading;
  StopCoroutine(fetch_);
  fetch_ = StartCoroutine(Fetch(url));
  if (!fetch_.IsValid()) {  // an inactive object cannot fetch
    pendingFailed_ = true;
    pendingError_ = "the player is not active";
    state_ = State::Opening;
  }
}

Routine VideoPlayer::Fetch(std::string address) {
  auto request = WebRequest::Get(address);
  request->limits.maxBodyBytes = kMaxClipBytes;
  co_await request->SendWebRequest();
  // The source may have changed while the request ran; a late reply must not replace the newer
  // clip's data.
  if (source_ != address || state_ != State::Loading) co_return;
  pendingFailed_ = !request->error().empty();
  if (pendingFailed_) pendingError_ = request->error();
  else pendingBytes_ = request->bytes();
  state_ = State::Opening;
}

void VideoPlayer::Play() {
  if (state_ != State::Prepared || source_ != url) {
    // Remembered until the clip opens, when Update starts playback.
    playWhenPrepared_ = true;
    if (state_ != State::Loading && state_ != State::Opening) StartLoading();
    return;
  }
  // Playing again after the end starts from zero, while a paused clip goes on from where it was.
  if (!playing_ && clipEnded_ && time_ >= length_) Rewind();
  if (!playing_) announceStart_ = true;
  playing_ = true;
}

void VideoPlayer::Pause() { playing_ = false; }

void VideoPlayer::Stop() {
  playing_ = false;
  playWhenPrepared_ = false;
  if (state_ == State::Prepared) Rewind();
}

void VideoPlayer::Rewind() {
  time_ = 0;
  clipEnded_ = false;
  nextFrameTime_ = -1;
  if (decoder_ && !decoder_->Rewind()) Log::Warning("VideoPlayer: cannot rewind " + source_);
}

void VideoPlayer::Fail(const std::string& why) {
  // State is settled before the callback, so a handler can call Play to load again without having
  // that undone here.
  state_ = State::Failed;
  playing_ = false;
  playWhenPrepared_ = false;
  decoder_.reset();
  Log::Warning("VideoPlayer: " + source_ + ": " + why);
  errorReceived.Invoke(this, why);
}

void VideoPlayer::Update() {
  if (state_ == State::Opening) {
    if (pendingFailed_) return Fail(pendingError_);
    std::string bytes = std::move(pendingBytes_);
    if (!IsAddress(source_)) {
      std::error_code ec;
      // The size is checked first so that an oversized file is never read into memory.
      const auto size = std::filesystem::file_size(source_, ec);
      if (ec) return Fail("cannot read the clip (" + ec.message() + ")");
      if (size > kMaxClipBytes) return Fail("the clip is larger than " + std::to_string(kMaxClipBytes) + " bytes");
      std::string error;
      auto read = FileIO::Read(source_, &error);
      if (!read) return Fail("cannot read the clip (" + error + ")");
      bytes = std::move(*read);
    }
    std::string error;
    decoder_ = VideoDecoder::Open(std::move(bytes), &error);
    if (!decoder_) return Fail(error);
    state_ = State::Prepared;
    length_ = decoder_->lengthSeconds();
    width_ = decoder_->width();
    height_ = decoder_->height();
    // The texture takes the clip's size before frames are copied to it.
    if (targetTexture && (targetTexture->width() != width_ || targetTexture->height() != height_))
      targetTexture->Reinitialize(width_, height_);
    announcePrepared_ = true;
    if (playWhenPrepared_) {
      playWhenPrepared_ = false;
      playing_ = true;
      announceStart_ = true;
    }
  }
  if (announcePrepared_) {
    // Cleared before the call, so a Prepare made by a handler is announced in the next update
    // instead of being lost.
    announcePrepared_ = false;
    prepareCompleted.Invoke(this);
  }
  if (!isPlaying()) return;
  if (announceStart_) {
    announceStart_ = false;
    started.Invoke(this);
    AdvanceTo(time_);  // the first picture shows at once
  } else {
    time_ += Time::deltaTime();
    AdvanceTo(time_);
  }
  // Running out of frames is not enough: the last picture stays until the clock reaches the clip's
  // length.
  if (clipEnded_ && time_ >= length_) {
    if (isLooping) {
      // Rewinds before the callback, so handlers see time zero. announceStart_ stays unset, so a
      // loop does not raise started again.
      Rewind();
      loopPointReached.Invoke(this);
      return;
    }
    time_ = length_;
    playing_ = false;
    loopPointReached.Invoke(this);
  }
}

// Decodes until a frame lies beyond the given time and keeps that one for a later call. With
// frames at 0, 0.04 and 0.08 and time 0.05, the first two are consumed, only the 0.04 picture is
// uploaded, and 0.08 waits.
void VideoPlayer::AdvanceTo(double time) {
  if (!decoder_) return;
  bool shown = false;
  for (;;) {
    if (nextFrameTime_ < 0) {
      std::string error;
      if (!decoder_->NextFrame(nextFrameTime_, ahead_, &error)) {
        nextFrameTime_ = -1;
        if (!error.empty()) Log::Warning("VideoPlayer: " + source_ + ": " + error);
        clipEnded_ = true;
        // A clip of unknown length gets the time reached as its length, which lets the end check
        // in Update succeed.
        if (length_ <= 0) length_ = time;
        break;
      }
    }
    if (nextFrameTime_ > time) break;
    ++framesShown_;
    shown = true;
    nextFrameTime_ = -1;
    // Swapping avoids copying pixels and hands the old buffer back for the next decode.
    if (!ahead_.empty() && targetTexture) current_.swap(ahead_);
  }
  if (shown && targetTexture && !current_.empty()) targetTexture->SetPixels32(current_);
}

}  // namespace mtb
