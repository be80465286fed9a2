#pragma once
#include <functional>

#include "platform/core/Engine.h"

namespace mtb::test {

// Runs frames of `dt` real seconds (with a short wall-clock pause each, so loopback answers can
// arrive) until `done` holds or `wallSeconds` of wall time passed. False on the time-out.
bool RunFramesUntil(Engine& engine, const std::function<bool()>& done, double wallSeconds = 10, float dt = 1.0f / 60.0f);

// Frames with both clocks stopped until no web request is pending.
bool RunUntilWebIdle(Engine& engine, double wallSeconds = 10);

}  // namespace mtb::test
