/*
 * Drives one skid decal from appearance to removal: Start finds its material and schedules the
 * object's destruction, Update lowers the material's alpha, and OnDestroy releases it; without a
 * renderer only the timed destruction happens.
 */
#include "bike/skidMarksDestroy.h"

#include "platform/core/AssetStore.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace mtb {

void skidMarksDestroy::Start() {
  if (auto* renderer = GetComponentInChildren<MeshRenderer>(true)) skidMat_ = renderer->material();
  Object::Destroy(gameObject(), static_cast<float>(destoryThisTime));
}

void skidMarksDestroy::Update() {
  if (Material* material = skidMat_) {
    Color c = material->color();
    c.a -= alphaFade;
    material->SetColor(c);
  }
}

}  // namespace mtb

namespace mtb {

void skidMarksDestroy::OnDestroy() {
  if (Material* material = skidMat_) AssetStore::Release(material);
}

}  // namespace mtb
