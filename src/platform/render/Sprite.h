#pragma once
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/render/Texture2D.h"

namespace mtb {

// A rectangle of a texture shown by UI images. Owned by the engine's AssetStore.
class Sprite final : public Object {
 public:
  // rect is in texture pixels and must lie inside the texture; pivot is normalised (0…1 within
  // rect). Null (and logged) for a missing texture or a rect outside it.
  static Sprite* Create(Texture2D* texture, const Rect& rect, const Vector2& pivot = {0.5f, 0.5f},
                        float pixelsPerUnit = 100.0f);

  std::string name;

  Texture2D* texture() const { return texture_.Get(); }
  const Rect& rect() const { return rect_; }
  Vector2 pivot() const { return {pivot_.x * rect_.width, pivot_.y * rect_.height}; }  // pixels in rect
  const Vector2& normalizedPivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }

 private:
  friend class AssetStore;
  Sprite(Texture2D* texture, const Rect& rect, const Vector2& pivot, float pixelsPerUnit);

  Ref<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_;
  float pixelsPerUnit_;
};

}  // namespace mtb
