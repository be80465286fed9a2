#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

// An interface as a second base sits at an offset inside the object, so a cast that forgot
// where it lies would hand back a pointer into the wrong bytes.
struct Scored {
  virtual ~Scored() = default;
  int score = 0;
};
class Plain : public Behaviour {
 public:
  int plain = 1;
};
class Rider : public Behaviour, public Scored {
 public:
  double padding[3] = {};
};
class FastRider : public Rider {};
class Crowd : public Plain, public Scored {};
class Lone final : public Behaviour {};

using ComponentCastTest = test::EngineTest;

TEST_F(ComponentCastTest, CastsAgreeWithDynamicCastForEveryTypeInAnyOrder) {
  GameObject* root = GameObject::Create("root");
  std::vector<Component*> all;
  for (int round = 0; round < 3; ++round) {
    all.push_back(root->AddComponent<Plain>());
    all.push_back(root->AddComponent<Rider>());
    all.push_back(root->AddComponent<FastRider>());
    all.push_back(root->AddComponent<Crowd>());
    all.push_back(root->AddComponent<Lone>());
  }
  all.push_back(root->transform());
  for (int pass = 0; pass < 2; ++pass)  // the second pass reads what the first one kept
    for (Component* c : all) {
      EXPECT_EQ(ComponentCast<Scored>(c), dynamic_cast<Scored*>(c));
      EXPECT_EQ(ComponentCast<Rider>(c), dynamic_cast<Rider*>(c));
      EXPECT_EQ(ComponentCast<Plain>(c), dynamic_cast<Plain*>(c));
      EXPECT_EQ(ComponentCast<Behaviour>(c), dynamic_cast<Behaviour*>(c));
      EXPECT_EQ(ComponentCast<Lone>(c), dynamic_cast<Lone*>(c));
      EXPECT_EQ(ComponentCast<Transform>(c), dynamic_cast<Transform*>(c));
    }
  EXPECT_EQ(ComponentCast<Scored>(nullptr), nullptr);

  int n = 0;
  for (Scored* s : root->GetComponents<Scored>()) s->score = ++n;
  EXPECT_EQ(n, 9);
  EXPECT_EQ(dynamic_cast<Scored*>(all[3])->score, 3) << "the Crowd of the first round";
  EXPECT_EQ(root->GetComponentsInChildren<Rider>().size(), 6u);
  EXPECT_EQ(root->GetComponents<Lone>().size(), 3u);
  EXPECT_EQ(root->GetComponent<Lone>(), all[4]);
}

}  // namespace
}  // namespace mtb
