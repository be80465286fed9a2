#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace mtb {

class Behaviour;

// Handle to a running routine, returned by Behaviour::StartCoroutine. Stays valid to compare and
// to stop after the routine ended (stopping an ended routine does nothing).
struct Coroutine {
  uint32_t slot = 0;
  uint32_t generation = 0;  // 0: no routine (for example, it could not be started)
  bool IsValid() const { return generation != 0; }
  bool IsRunning() const;
  bool operator==(const Coroutine&) const = default;
};

// Return type of a timed routine: a C++20 coroutine that awaits WaitForSeconds, NextFrame, ... and
// is driven by the engine on later frames. It does nothing until handed to StartCoroutine;
// awaiting one Routine from another starts it on the same owner and waits until it ends.
class [[nodiscard]] Routine {
 public:
  struct promise_type {
    Behaviour* owner = nullptr;
    uint32_t slot = 0;
    uint32_t generation = 0;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle Release() { return std::exchange(handle_, {}); }

  struct Awaiter {
    Handle child;
    Coroutine started;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() && { return Awaiter{Release(), {}}; }

 private:
  Handle handle_;
};

// --- Awaitables ---------------------------------------------------------------------------------

// Resumes once `seconds` of game (scaled) time have passed; never while the time scale is 0.
struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Resumes once `seconds` of real (unscaled) time have passed.
struct WaitForSecondsRealtime {
  float seconds;
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Resumes in the next frame's routine phase.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Resumes on the first frame (after this one) on which the predicate holds.
struct WaitUntil {
  std::function<bool()> predicate;
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

struct WaitWhile {
  std::function<bool()> predicate;
  explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

// Waits for a routine started elsewhere to end.
struct WaitForCoroutine {
  Coroutine routine;
  bool await_ready() const { return !routine.IsRunning(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

}  // namespace mtb
