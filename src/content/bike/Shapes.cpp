#include "content/bike/Shapes.h"

#include <array>
#include <map>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace mtb {
namespace {

// Meshes and materials are shared by every shape of the same size or colour, for the whole run:
// a scene is built again each time it is loaded, and a fresh mesh and material per box (run-time
// assets live as long as the engine) would grow the game by megabytes with every race.
struct ShapeAssets final : EngineSystem {
  std::map<std::array<float, 3>, Mesh*> boxes;
  std::map<std::array<float, 2>, Mesh*> cylinders;
  std::map<std::array<float, 4>, Material*> materials;
};

ShapeAssets& Assets() { return Engine::Current().System<ShapeAssets>(); }

Material* SharedMaterial(const Color& color) {
  Material*& material = Assets().materials[{color.r, color.g, color.b, color.a}];
  if (!material) {
    material = Material::Create("Shape");
    material->SetColor(color);
  }
  return material;
}

void AddMesh(GameObject* object, Mesh* mesh, const Color& color) {
  object->AddComponent<MeshFilter>()->SetMesh(mesh);
  // Shared: a renderer that needs its own colour takes a copy through its material().
  object->AddComponent<MeshRenderer>()->SetSharedMaterial(SharedMaterial(color));
}

}  // namespace

void Shapes::AddBox(GameObject* object, const Vector3& size, const Color& color) {
  Mesh*& mesh = Assets().boxes[{size.x, size.y, size.z}];
  if (!mesh) mesh = Mesh::CreateBox(size);
  AddMesh(object, mesh, color);
}

void Shapes::AddWheel(GameObject* object, float radius) {
  // A cylinder stands along y; the wheel turns about x.
  GameObject* tyre = GameObject::Create("Tyre", object->transform());
  tyre->transform()->SetLocalEulerAngles(Vector3(0, 0, 90));
  Mesh*& mesh = Assets().cylinders[{radius, 0.06f}];
  if (!mesh) mesh = Mesh::CreateCylinder(radius, 0.06f);
  AddMesh(tyre, mesh, Color(0.1f, 0.1f, 0.1f));
}

}  // namespace mtb
