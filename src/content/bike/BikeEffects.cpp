#include "content/bike/BikeEffects.h"

#include "bike/BikeWindSound.h"
#include "bike/bike_sound.h"
#include "bike/rear_suspensionAmmo.h"
#include "bike/skidMarks.h"
#include "bike/skidMarksDestroy.h"
#include "content/bike/Shapes.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace mtb {
namespace {

// Shared by every decal of the run: one mesh, and the material each decal copies for its fade.
Ref<Mesh>& DecalMesh() {
  static Ref<Mesh> mesh;
  return mesh;
}
Ref<Material>& DecalMaterial() {
  static Ref<Material> material;
  return material;
}
// One skid clip for every bike of the run, not a fresh one per bike and scene.
AudioClip* SkidClip() {
  static Ref<AudioClip> clip;
  if (!clip) clip = ClipSynth::NoiseBurst("Skid", 0.8f, 0.45f, 7);
  return clip.Get();
}

GameObject* BuildDecal() {
  if (!DecalMesh()) DecalMesh() = Mesh::CreatePlane(0.12f, 0.35f);
  if (!DecalMaterial()) {
    Material* material = Material::Create("SkidMark");
    material->SetColor(Color(0.08f, 0.07f, 0.06f, 0.55f));
    DecalMaterial() = material;
  }
  GameObject* decal = GameObject::Create("SkidMark");
  GameObject* strip = GameObject::Create("Strip", decal->transform());
  strip->AddComponent<MeshFilter>()->SetMesh(DecalMesh().Get());
  auto* renderer = strip->AddComponent<MeshRenderer>();
  renderer->SetSharedMaterial(DecalMaterial().Get());
  renderer->castShadows = false;
  decal->AddComponent<skidMarksDestroy>();
  return decal;
}

GameObject* Child(const char* name, Transform* parent, const Vector3& local) {
  GameObject* object = GameObject::Create(name, parent);
  object->transform()->SetLocalPosition(local);
  return object;
}

}  // namespace

Prefab BikeEffects::SkidDecal() { return {"SkidMark", BuildDecal}; }

void BikeEffects::Add(GameObject* bike, Transform* frame, Transform* swingArm) {
  auto* sound = bike->AddComponent<bike_sound>();
  sound->skid = SkidClip();
  bike->AddComponent<skidMarks>()->skidMarkDecal = SkidDecal();
  // Only the player's own ride is heard rushing along; a dozen loops at once would be a roar.
  if (bike->CompareTag("Player")) bike->AddComponent<BikeWindSound>();

  // Shock from the frame down to a mount on the swing arm; its coil stands along the shock.
  GameObject* shock = Child("RearShock", frame, Vector3(0, -0.02f, -0.22f));
  GameObject* mount = Child("ShockMount", swingArm, Vector3(0, 0.03f, -0.12f));
  GameObject* body = Child("ShockBody", shock->transform(), Vector3(0, 0, 0.05f));
  Shapes::AddBox(body, Vector3(0.03f, 0.03f, 0.12f), Color(0.15f, 0.15f, 0.16f));
  GameObject* spring = Child("ShockSpring", shock->transform(), Vector3(0, 0, 0.1f));
  spring->transform()->SetLocalEulerAngles(Vector3(90, 0, 0));
  GameObject* coil = Child("Coil", spring->transform(), Vector3(0, 0, 0));
  Shapes::AddBox(coil, Vector3(0.05f, 0.3f, 0.05f), Color(0.95f, 0.75f, 0.1f));
  auto* ammo = shock->AddComponent<rear_suspensionAmmo>();
  ammo->target = mount->transform();
  ammo->ammoSpring = spring->transform();
  ammo->pendulumAngle = swingArm;
}

}  // namespace mtb
