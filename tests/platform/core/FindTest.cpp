/*
 * Checks the ways to look up objects and components: by name, by tag, by type, and up or down the
 * hierarchy. The tests build small scenes, switch objects off or destroy them, and compare what is
 * found and in which order. Marker ids tell the components apart, so an order can be written as a
 * list of numbers.
 */
#include <gtest/gtest.h>

#include "platform/core/Behaviour.h"
#include "platform/core/Tags.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

class Marker : public Behaviour {
 public:
  int id = 0;
};
// Searches for Marker must also return this derived type.
class SpecialMarker : public Marker {};

using FindTest = test::EngineTest;

TEST_F(FindTest, FindSkipsInactiveAndHonoursTags) {
  GameObject* a = GameObject::Create("thing");
  // The inactive object is created first, so a search that ignored the active state would return
  // it instead of b.
  a->SetActive(false);
  GameObject* b = GameObject::Create("thing");
  b->SetTag("Player");
  EXPECT_EQ(GameObject::Find("thing"), b);
  EXPECT_EQ(GameObject::FindWithTag("Player"), b);
  EXPECT_TRUE(b->CompareTag("Player"));
  EXPECT_EQ(b->tag(), "Player");
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("GameController").size(), 0u);
  Object::Destroy(b);
  EXPECT_EQ(GameObject::Find("thing"), nullptr) << "an object on its way out is not found";
}

// The built-in ids are written out by hand; each must name the tag it stands for.
TEST_F(FindTest, BuiltInTagIdsCompareAsTheirNames) {
  const std::pair<const char*, TagId> builtIn[] = {
      {"Untagged", Tags::Untagged}, {"Respawn", Tags::Respawn},       {"Finish", Tags::Finish},
      {"EditorOnly", Tags::EditorOnly}, {"MainCamera", Tags::MainCamera}, {"Player", Tags::Player},
      {"GameController", Tags::GameController}, {"Ground", Tags::Ground}};
  GameObject* object = GameObject::Create("tagged");
  for (const auto& [name, id] : builtIn) {
    object->SetTag(name);
    EXPECT_TRUE(object->CompareTag(id)) << name;
    EXPECT_EQ(Tags::Name(id.value), name);
  }
  // A comparison that must fail, since the loop above would also pass if CompareTag accepted any
  // tag.
  object->SetTag("Player");
  EXPECT_FALSE(object->CompareTag(Tags::MainCamera));
}

TEST_F(FindTest, ObjectsOfTypeInCreationOrderActiveOnly) {
  GameObject* root = GameObject::Create("root");
  auto* first = GameObject::Create("x", root->transform())->AddComponent<Marker>();
  auto* second = GameObject::Create("y")->AddComponent<SpecialMarker>();
  // Added last but to the object created first: ordering by object would put id 3 at the front,
  // while ordering by component gives 1, 2.
  auto* third = root->AddComponent<Marker>();
  first->id = 1;
  second->id = 2;
  third->id = 3;
  auto all = Object::FindObjectsOfType<Marker>();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->id, 1);
  EXPECT_EQ(all[1]->id, 2);
  EXPECT_EQ(Object::FindObjectOfType<SpecialMarker>(), second);
  second->gameObject()->SetActive(false);
  EXPECT_EQ(Object::FindObjectsOfType<Marker>().size(), 2u);
  EXPECT_EQ(Object::FindObjectsOfType<Marker>(true).size(), 3u);
}

TEST_F(FindTest, ComponentsInChildrenDepthFirstSiblingsInOrder) {
  GameObject* root = GameObject::Create("root");
  GameObject* a = GameObject::Create("a", root->transform());
  GameObject* a1 = GameObject::Create("a1", a->transform());
  GameObject* b = GameObject::Create("b", root->transform());
  int id = 0;
  // Ids are given in the order b, a1, a, root, the reverse of the expected walk, so that the order
  // of adding cannot pass for depth-first order.
  for (GameObject* go : {b, a1, a, root}) go->AddComponent<Marker>()->id = ++id;
  std::vector<int> order;
  for (Marker* m : root->GetComponentsInChildren<Marker>()) order.push_back(m->id);
  EXPECT_EQ(order, (std::vector<int>{4, 3, 2, 1}));  // root, a, a1, b
  // Switching a off also hides a1 below it, which leaves root (4) and b (1).
  a->SetActive(false);
  order.clear();
  for (Marker* m : root->GetComponentsInChildren<Marker>()) order.push_back(m->id);
  EXPECT_EQ(order, (std::vector<int>{4, 1}));
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 4u);
  std::vector<Marker*> kept{nullptr};  // a kept buffer is cleared, not appended to
  root->GetComponentsInChildren(kept, true);
  EXPECT_EQ(kept, root->GetComponentsInChildren<Marker>(true));
  // The search begins at the object itself, so it finds a1's own marker, 2, and not the 3 on its
  // parent. The flag is needed because a is still inactive.
  EXPECT_EQ(a1->GetComponentInParent<Marker>(true)->id, 2);
}

}  // namespace
}  // namespace mtb
