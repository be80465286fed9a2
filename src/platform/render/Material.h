#pragma once
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/render/Texture.h"

namespace mtb {

// Surface settings of a renderer: a colour with alpha (alpha below 1 draws blended), a main
// texture and any further named values a shader reads. Owned by the engine's AssetStore.
class Material final : public Object {
 public:
  static Material* Create(std::string name = "Material", std::string shaderName = "Standard");
  // A copy with its own values, as renderers make when their material is changed per object.
  static Material* CreateCopy(const Material& source);

  std::string name;
  std::string shaderName;

  const Color& color() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }
  Texture* mainTexture() const { return mainTexture_.Get(); }
  void SetMainTexture(Texture* texture) { mainTexture_ = texture; }
  Vector2 mainTextureScale = Vector2::one;
  Vector2 mainTextureOffset = Vector2::zero;

  // Named values; "_Color" and "_MainTex" are the colour and main texture above.
  void SetColor(std::string_view property, const Color& color);
  Color GetColor(std::string_view property) const;  // clear black when unset
  void SetFloat(std::string_view property, float value);
  float GetFloat(std::string_view property) const;  // 0 when unset
  bool HasProperty(std::string_view property) const;

 private:
  friend class AssetStore;
  Material(std::string name, std::string shaderName);

  Color color_ = Color::white;
  Ref<Texture> mainTexture_;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
};

}  // namespace mtb
