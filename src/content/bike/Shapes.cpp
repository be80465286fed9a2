#include "content/bike/Shapes.h"

#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace mtb {
namespace {
void AddMesh(GameObject* object, Mesh* mesh, const Color& color) {
  object->AddComponent<MeshFilter>()->SetMesh(mesh);
  Material* material = Material::Create(object->name());
  material->SetColor(color);
  object->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
}
}  // namespace

void Shapes::AddBox(GameObject* object, const Vector3& size, const Color& color) {
  AddMesh(object, Mesh::CreateBox(size), color);
}

void Shapes::AddWheel(GameObject* object, float radius) {
  // A cylinder stands along y; the wheel turns about x.
  GameObject* tyre = GameObject::Create("Tyre", object->transform());
  tyre->transform()->SetLocalEulerAngles(Vector3(0, 0, 90));
  AddMesh(tyre, Mesh::CreateCylinder(radius, 0.06f), Color(0.1f, 0.1f, 0.1f));
}

}  // namespace mtb
