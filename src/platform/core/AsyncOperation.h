#pragma once
#include <functional>
#include <memory>

#include "platform/core/Event.h"
#include "platform/core/Routine.h"

namespace mtb {

// Progress of background work such as a scene load. A scene load stops at progress 0.9 while
// allowSceneActivation is false; once allowed it activates at the end of a frame and is done.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation() const { return allowSceneActivation_; }
  void SetAllowSceneActivation(bool allow) { allowSceneActivation_ = allow; }

  Event<AsyncOperation*> completed;

  // Awaitable from a routine: resumes on the first frame on which the operation is done.
  bool await_ready() const { return done_; }
  void await_suspend(Routine::Handle h);
  void await_resume() const {}

 private:
  friend class SceneRuntime;
  float progress_ = 0;
  bool done_ = false;
  bool allowSceneActivation_ = true;
};

}  // namespace mtb
