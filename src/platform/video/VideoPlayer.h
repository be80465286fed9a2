#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/render/Texture2D.h"

namespace mtb {

class VideoDecoder;

// Plays a clip from a file path or an http(s) address into a texture, in game time. Addresses are
// fetched whole through the game's web layer before decoding; the decoder itself never opens a
// file or a connection. Every notification is raised from the frame update, never
// inside the call that caused it. Headless runs decode and count the frames like any other.
class VideoPlayer final : public Behaviour {
 public:
  VideoPlayer();
  ~VideoPlayer() override;

  std::string url;          // a file path or an http(s) address
  bool isLooping = false;
  bool playOnAwake = false;
  Ref<Texture2D> targetTexture;  // receives each frame when set

  void Prepare();
  void Play();   // prepares first when needed; at the end it starts again from 0
  void Stop();   // back to 0, not playing; stays prepared
  void Pause();
  void Rewind();  // time back to 0 (the next frame shows the clip's first picture)

  bool isPrepared() const { return state_ == State::Prepared; }
  bool isPlaying() const { return isPrepared() && playing_; }
  double time() const { return time_; }      // seconds into the clip
  double length() const { return length_; }  // seconds; 0 until prepared
  int width() const { return width_; }
  int height() const { return height_; }
  uint64_t framesShown() const { return framesShown_; }

  Event<VideoPlayer*> prepareCompleted;
  Event<VideoPlayer*> started;
  Event<VideoPlayer*> loopPointReached;  // the clip reached its end
  Event<VideoPlayer*, const std::string&> errorReceived;

  static constexpr size_t kMaxClipBytes = 64u << 20;  // whole clip in memory

  void Awake() override;
  void Update() override;

 private:
  enum class State { Idle, Loading, Opening, Prepared, Failed };

  void StartLoading();
  Routine Fetch(std::string address);
  void Fail(const std::string& why);
  void AdvanceTo(double time);

  State state_ = State::Idle;
  bool playing_ = false;
  bool playWhenPrepared_ = false;
  bool announcePrepared_ = false;
  bool announceStart_ = false;
  std::string pendingBytes_;
  std::string pendingError_;
  bool pendingFailed_ = false;
  Coroutine fetch_;
  std::unique_ptr<VideoDecoder> decoder_;
  std::string source_;  // what was loaded
  double time_ = 0;
  double length_ = 0;
  double nextFrameTime_ = -1;  // pts of the frame decoded ahead, -1 when none
  bool clipEnded_ = false;
  int width_ = 0;
  int height_ = 0;
  uint64_t framesShown_ = 0;
  std::vector<Color32> ahead_;    // the next frame, decoded ahead
  std::vector<Color32> current_;  // the frame on show
};

}  // namespace mtb
