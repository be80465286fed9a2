#pragma once
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/core/Engine.h"

namespace mtb {

// Process-wide state that belongs to one engine run (a singleton's slot, a settings cache). Every
// new engine, and the end of each, puts it back to the start of a run, so no run or test sees
// what the one before it left behind. Keep it a function-local static, made on first use:
//
//   Settings& Current() {
//     static PerEngine<Settings> settings;
//     return *settings;
//   }
//
// By default the value goes back to T{}: assigned in place where T can be, so references to it
// stay good; otherwise (a file handle, say) it is dropped and made afresh on its next use. State
// part of which outlives a run (the command line, the assets folder) passes its own reset, which
// is given the live value.
template <class T>
class PerEngine {
 public:
  PerEngine() : PerEngine(DefaultReset()) {}
  explicit PerEngine(std::function<void(T&)> reset) : reset_(std::move(reset)) {
    Engine::AddResetHook([this] { Reset(); });
  }
  PerEngine(const PerEngine&) = delete;
  PerEngine& operator=(const PerEngine&) = delete;

  T& operator*() {
    if (!value_) value_ = std::make_unique<T>();
    return *value_;
  }
  T* operator->() { return &**this; }
  // The value if this run has made it, without making it.
  T* Find() const { return value_.get(); }

 private:
  static std::function<void(T&)> DefaultReset() {
    if constexpr (std::is_move_assignable_v<T>) {
      return [](T& value) { value = T{}; };
    } else {
      return nullptr;
    }
  }

  void Reset() {
    if (!value_) return;
    if (reset_) {
      reset_(*value_);
    } else {
      // Moved out first: a destructor that reaches back here finds an empty slot, not a dying one.
      std::unique_ptr<T> old = std::move(value_);
    }
  }

  std::function<void(T&)> reset_;
  std::unique_ptr<T> value_;
};

// For process-wide state that is not one slot (a class's static events or members): runs `reset`
// with every engine from the time it is made, typically at start-up as a file-scope constant.
class ResetWithEveryEngine {
 public:
  explicit ResetWithEveryEngine(std::function<void()> reset) { Engine::AddResetHook(std::move(reset)); }
};

}  // namespace mtb
