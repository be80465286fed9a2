#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Behaviour.h"
#include "platform/core/ObjectRegistry.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

class Tick : public Behaviour {
 public:
  int id = 0;
  int updates = 0;
  void Update() override { ++updates; }
};

using ObjectRegistryTest = test::EngineTest;

std::vector<int> LiveIds() {
  std::vector<int> ids;
  for (Tick* t : Object::FindObjectsOfType<Tick>()) ids.push_back(t->id);
  return ids;
}

// Removals come a few per frame among many live objects, as skid marks do in a race, so the
// books keep holes across frames; every walker must still see the live ones in creation order
// and each removal must still find its own entry.
TEST_F(ObjectRegistryTest, ManyRemovalsAcrossFramesKeepCreationOrderAndEveryEntryFindable) {
  std::vector<Tick*> ticks;
  std::vector<int> expected;
  int next = 0;
  auto spawn = [&] {
    auto* t = GameObject::Create("tick")->AddComponent<Tick>();
    t->id = next++;
    ticks.push_back(t);
    expected.push_back(t->id);
  };
  for (int i = 0; i < 200; ++i) spawn();
  Frames(1);
  for (int round = 0; round < 60; ++round) {
    // The oldest live one and one from the middle go; two new ones come.
    for (size_t pick : {size_t{0}, expected.size() / 2}) {
      const int id = expected[pick];
      Object::Destroy(ticks[static_cast<size_t>(id)]->gameObject());
      expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    spawn();
    spawn();
    Frames(1);
    ASSERT_EQ(LiveIds(), expected) << "round " << round;
  }
  size_t liveObjects = 0;
  for (GameObject* o : ObjectRegistry::Current().objects())
    if (o) ++liveObjects;
  EXPECT_EQ(liveObjects, expected.size());

  // The survivors still take their calls once a frame, and all of them can still be removed.
  const int before = ticks[static_cast<size_t>(expected.back())]->updates;
  Frames(3);
  EXPECT_EQ(ticks[static_cast<size_t>(expected.back())]->updates, before + 3);
  for (int id : expected) Object::Destroy(ticks[static_cast<size_t>(id)]->gameObject());
  Frames(1);
  EXPECT_TRUE(LiveIds().empty());
  for (GameObject* o : ObjectRegistry::Current().objects()) EXPECT_EQ(o, nullptr);
}

}  // namespace
}  // namespace mtb
