#pragma once
#include <cstdint>

namespace mtb {

// What one drawn frame cost the GPU side, for the benchmark and the frame counter.
struct RenderStats {
  int drawCalls = 0;       // every glDraw* of the frame: shadow, sky, scene and UI
  int instances = 0;       // mesh instances drawn in the scene passes
  int uiQuads = 0;
  // CPU seconds the last frame spent building what to draw (collecting and grouping the meshes,
  // laying out the UI), apart from the graphics driver's own time in the draw calls.
  double buildSeconds = 0;
  // CPU seconds of the whole frame's drawing: the building and every GL call up to the buffer
  // swap (with a software driver that includes its vertex work, not the rasterising it defers).
  double frameSeconds = 0;
  uint64_t frames = 0;
};

// Something that draws the current engine's scenes: a window's GL renderer, later a browser's.
// Headless runs install none, so nothing is drawn and nothing is paid for.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // Called once per frame after LateUpdate.
  virtual void RenderFrame() = 0;
  virtual const RenderStats& stats() const = 0;
};

}  // namespace mtb
