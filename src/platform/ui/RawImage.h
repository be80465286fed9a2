#pragma once
#include "platform/core/Ref.h"
#include "platform/math/Rect.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace mtb {

// A whole texture on the UI (downloaded pictures, video frames).
class RawImage final : public Graphic {
 public:
  Texture* texture() const { return texture_.Get(); }
  void SetTexture(Texture* texture) { texture_ = texture; }
  Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // part of the texture shown, normalised

 private:
  Ref<Texture> texture_;
};

}  // namespace mtb
