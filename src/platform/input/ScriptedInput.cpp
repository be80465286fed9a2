/*
 * Queues scripted key and pointer events and hands them over when the input system polls.
 * Immediate events go out at the next Poll, timed ones wait until game time reaches them, and a
 * one-frame press leaves its release for the Poll after.
 */
#include "platform/input/ScriptedInput.h"

#include "platform/core/Time.h"

namespace mtb {

void ScriptedInput::Press(KeyCode key) { immediate_.push_back({InputEvent::Kind::KeyDown, key, {}}); }
void ScriptedInput::Release(KeyCode key) { immediate_.push_back({InputEvent::Kind::KeyUp, key, {}}); }
void ScriptedInput::Tap(KeyCode key) {
  Press(key);
  // The negative time marks a bare release: the Poll that sends the press moves it to nextFrame_.
  timeline_.push_back({-1.0, key, false, true});
}

void ScriptedInput::Schedule(double atSeconds, KeyCode key, double holdSeconds) {
  // Holding for 0.5 s from 2.0 makes two entries, a press at 2.0 and a release at 2.5. Without a
  // hold there is one entry, and Poll creates its release.
  timeline_.push_back({atSeconds, key, true, holdSeconds <= 0});
  if (holdSeconds > 0) timeline_.push_back({atSeconds + holdSeconds, key, false, false});
}

namespace {
InputEvent PointerEvent(InputEvent::Kind kind, const Vector2& position, int pointerId) {
  InputEvent event;
  event.kind = kind;
  event.key = kind == InputEvent::Kind::PointerMove ? KeyCode::None : KeyCode::Mouse0;
  event.position = position;
  event.pointerId = pointerId;
  return event;
}
}  // namespace

void ScriptedInput::PointerDown(const Vector2& position, int pointerId) {
  immediate_.push_back(PointerEvent(InputEvent::Kind::PointerDown, position, pointerId));
}
void ScriptedInput::PointerUp(const Vector2& position, int pointerId) {
  immediate_.push_back(PointerEvent(InputEvent::Kind::PointerUp, position, pointerId));
}
void ScriptedInput::PointerMove(const Vector2& position, int pointerId) {
  immediate_.push_back(PointerEvent(InputEvent::Kind::PointerMove, position, pointerId));
}

void ScriptedInput::Poll(std::vector<InputEvent>& events) {
  // Earlier releases go first, so a key tapped again right away is released and then pressed,
  // giving both edges.
  for (const InputEvent& e : nextFrame_) events.push_back(e);
  nextFrame_.clear();
  for (const InputEvent& e : immediate_) events.push_back(e);
  immediate_.clear();
  const double now = Time::timeAsDouble();
  std::vector<Timed> later;
  for (const Timed& t : timeline_) {
    // A tap's release (at < 0) belongs to the frame after its press.
    if (t.at < 0) {
      nextFrame_.push_back({InputEvent::Kind::KeyUp, t.key, {}});
      continue;
    }
    if (t.at > now + 1e-6) {  // float frame times: 0.1 s may arrive as 0.09999999
      later.push_back(t);
      continue;
    }
    events.push_back({t.press ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, t.key, {}});
    if (t.press && t.releaseNextFrame) nextFrame_.push_back({InputEvent::Kind::KeyUp, t.key, {}});
  }
  timeline_ = std::move(later);
}

}  // namespace mtb
