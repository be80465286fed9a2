/*
 * Checks a texture rectangle before a sprite is made from it, so the constructor can store its
 * arguments unchecked.
 */
#include "platform/render/Sprite.h"

#include "platform/core/AssetStore.h"
#include "platform/core/Log.h"

namespace mtb {

Sprite* Sprite::Create(Texture2D* texture, const Rect& rect, const Vector2& pivot, float pixelsPerUnit) {
  if (!texture) {
    Log::Error("Sprite.Create: no texture");
    return nullptr;
  }
  // The far edges may touch the texture's border: in a texture 64 pixels wide, x = 32 with width
  // 32 fits and width 33 is refused.
  const bool inside = rect.width > 0 && rect.height > 0 && rect.xMin() >= 0 && rect.yMin() >= 0 &&
                      rect.xMax() <= static_cast<float>(texture->width()) &&
                      rect.yMax() <= static_cast<float>(texture->height());
  if (!inside) {
    Log::Error("Sprite.Create: the rectangle lies outside the texture '" + texture->name + "'");
    return nullptr;
  }
  // A scale of zero or less falls back to 100.
  return AssetStore::Create<Sprite>(texture, rect, pivot, pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f);
}

Sprite::Sprite(Texture2D* texture, const Rect& rect, const Vector2& pivot, float pixelsPerUnit)
    : name(texture->name), texture_(texture), rect_(rect), pivot_(pivot), pixelsPerUnit_(pixelsPerUnit) {}

}  // namespace mtb
