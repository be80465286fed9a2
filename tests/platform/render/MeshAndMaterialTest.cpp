/*
 * Checks the built-in mesh shapes, the validity test for triangle lists, and the way renderers
 * share or copy a material. The mesh checks work from raw vertices and indices, while the material
 * check changes one renderer's copy and looks for leaks into the shared one.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

using MeshAndMaterialTest = test::EngineTest;

TEST_F(MeshAndMaterialTest, PrimitivesAreValidWithFacesWoundOutwards) {
  for (Mesh* mesh : {Mesh::CreateBox({2, 1, 4}), Mesh::CreateCylinder(0.5f, 2.0f, 12)}) {
    SCOPED_TRACE(mesh->name);
    ASSERT_TRUE(mesh->IsValid());
    const auto& v = mesh->vertices;
    for (size_t i = 0; i < mesh->triangles.size(); i += 3) {
      const Vector3 a = v[mesh->triangles[i]], b = v[mesh->triangles[i + 1]], c = v[mesh->triangles[i + 2]];
      const Vector3 wound = Vector3::Cross(b - a, c - a);
      // The shapes surround the origin, so a triangle's centre also points outwards from the
      // middle. A positive dot product means the winding normal agrees with it, and a flipped
      // triangle would give a negative one.
      EXPECT_GT(Vector3::Dot(wound, (a + b + c) / 3.0f), 0.0f) << "triangle " << i / 3;
    }
  }
  Mesh* box = Mesh::CreateBox({2, 1, 4});
  EXPECT_EQ(box->bounds().size(), Vector3(2, 1, 4));
  Mesh* plane = Mesh::CreatePlane(10, 10, 2);
  plane->RecalculateNormals();
  for (const Vector3& n : plane->normals) EXPECT_EQ(n, Vector3::up);
}

TEST_F(MeshAndMaterialTest, BadTriangleIndicesAreReported) {
  Mesh* mesh = Mesh::Create("broken");
  mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // With three vertices the last usable index is 2, so 3 is one past the end. The second list has
  // valid indices but does not fill a whole triangle.
  mesh->triangles = {0, 1, 3};
  EXPECT_FALSE(mesh->IsValid());
  mesh->triangles = {0, 1};
  EXPECT_FALSE(mesh->IsValid());
}

TEST_F(MeshAndMaterialTest, ARenderersOwnMaterialIsACopyOfTheSharedOne) {
  Material* shared = Material::Create("Paint");
  shared->SetColor(Color::red);
  auto* a = GameObject::Create("A")->AddComponent<MeshRenderer>();
  auto* b = GameObject::Create("B")->AddComponent<MeshRenderer>();
  a->SetSharedMaterial(shared);
  b->SetSharedMaterial(shared);
  // Asking for the renderer's own material makes the copy, so from here on changes to it must not
  // reach the shared material or the other renderer.
  Material* own = a->material();
  ASSERT_NE(own, shared);
  EXPECT_EQ(a->material(), own);  // copied once
  own->SetColor({0, 0, 1, 0.5f});
  EXPECT_EQ(shared->color(), Color::red);
  EXPECT_EQ(b->sharedMaterial()->color(), Color::red);
  EXPECT_EQ(own->GetColor("_Color").a, 0.5f);
}

}  // namespace
}  // namespace mtb
