/*
 * Supplies shared parts for the menu scenes: single-colour sprites, a camera and the sound
 * controller. The sprites are painted in memory, so they need no image files.
 */
#include "content/menus/MenuArt.h"

#include "content/KitSoundController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Resources.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"

namespace mtb::menu_art {

Sprite* FlatSprite(const std::string& name, const Color& color) {
  constexpr int kSize = 4;
  Texture2D* texture = Texture2D::Create(kSize, kSize, name);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) texture->SetPixel(x, y, color);
  // SetPixel changes the texture's copy in main memory and Apply uploads it for drawing, so this
  // has to follow the loops.
  texture->Apply();
  Sprite* sprite = Sprite::Create(texture, Rect(0, 0, kSize, kSize));
  if (sprite) sprite->name = name;
  return sprite;
}

GameObject* MenuCamera() {
  GameObject* camera = GameObject::Create("Main Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<Camera>();
  return camera;
}

void SoundController() {
  // If the template can't be loaded, the scene goes on without a sound controller.
  if (const Prefab* sound = Resources::LoadPrefab(KitSoundController::kTemplatePath)) Object::Instantiate(*sound);
}

}  // namespace mtb::menu_art
