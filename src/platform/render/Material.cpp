/*
 * Creates materials through the AssetStore and keeps their named shader values. "_Color" is routed
 * to the material's own colour field, while other names go into one map for colours and one for
 * floats, so a name may exist in both.
 */
#include "platform/render/Material.h"

#include "platform/core/AssetStore.h"

namespace mtb {

Material* Material::Create(std::string name, std::string shaderName) {
  return AssetStore::Create<Material>(std::move(name), std::move(shaderName));
}

Material* Material::CreateCopy(const Material& source) {
  // Copying a copy adds the suffix again.
  Material* copy = Create(source.name + " (Instance)", source.shaderName);
  copy->color_ = source.color_;
  // The copy refers to the same texture; the value maps below are duplicated, so later changes to
  // them stay separate. Fields are carried over one by one, so a new one must be added here.
  copy->mainTexture_ = source.mainTexture_;
  copy->mainTextureScale = source.mainTextureScale;
  copy->mainTextureOffset = source.mainTextureOffset;
  copy->colors_ = source.colors_;
  copy->floats_ = source.floats_;
  return copy;
}

Material::Material(std::string materialName, std::string shader)
    : name(std::move(materialName)), shaderName(std::move(shader)) {}

void Material::SetColor(std::string_view property, const Color& color) {
  if (property == "_Color") {
    color_ = color;
    return;
  }
  colors_.insert_or_assign(std::string(property), color);
}

Color Material::GetColor(std::string_view property) const {
  if (property == "_Color") return color_;
  auto it = colors_.find(property);
  return it == colors_.end() ? Color::clear : it->second;
}

void Material::SetFloat(std::string_view property, float value) {
  floats_.insert_or_assign(std::string(property), value);
}

float Material::GetFloat(std::string_view property) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? 0.0f : it->second;
}

bool Material::HasProperty(std::string_view property) const {
  // True for the two built-in names even when nothing was set; for others it tells a stored 0 from
  // an unset value, which GetFloat() cannot.
  return property == "_Color" || property == "_MainTex" || colors_.contains(property) || floats_.contains(property);
}

}  // namespace mtb
