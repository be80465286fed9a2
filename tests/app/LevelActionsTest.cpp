#include <string>

#include <gtest/gtest.h>

#include "app/LevelActions.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "screens/tutorial/GameTutorial.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

// The headless player finds the tutorial cards every frame; what it finds must follow the scene
// as it changes between frames: tutorials switched off, added or destroyed.
class LevelActionsTest : public test::EngineTest {
 protected:
  // A tutorial of one card, shown from its first frame on.
  GameTutorial* AddTutorial(const std::string& name) {
    BuildBatch batch;
    GameObject* canvas = RectTransform::Create(name + " canvas")->gameObject();
    canvas->AddComponent<Canvas>();
    GameObject* panel = RectTransform::Create("TutorialPanel", canvas->transform())->gameObject();
    panel->AddComponent<Image>();
    auto* tutorial = GameObject::Create(name)->AddComponent<GameTutorial>();
    tutorial->TutorialPanel = panel;
    tutorial->InstructionDelay = 0;
    GameObject* card = RectTransform::Create(name + " card", panel->transform())->gameObject();
    GameObject* dismiss = RectTransform::Create("Got it", card->transform())->gameObject();
    dismiss->AddComponent<Image>();
    dismiss->AddComponent<Button>();
    RectTransform* control = RectTransform::Create(name + " control", canvas->transform());
    tutorial->Instructions.push_back({1, card, control->transform(), nullptr});
    return tutorial;
  }
  static GameObject* CardOf(GameTutorial* tutorial) { return tutorial->Instructions[0].Instruction.Get(); }
  static std::string Shown() {
    const Button* button = app::ShownCardButton();
    return button ? button->transform()->parent()->gameObject()->name() : "none";
  }
};

TEST_F(LevelActionsTest, TheCardFoundFollowsTutorialsSwitchedOffAddedAndDestroyed) {
  GameTutorial* first = AddTutorial("first");
  Frames(2);
  ASSERT_TRUE(CardOf(first)->activeInHierarchy());
  EXPECT_EQ(Shown(), "first card");

  first->gameObject()->SetActive(false);  // no component added or removed
  EXPECT_EQ(Shown(), "none");
  first->gameObject()->SetActive(true);
  EXPECT_EQ(Shown(), "first card");

  GameTutorial* second = AddTutorial("second");
  Frames(2);
  app::DismissTutorialCard();
  EXPECT_FALSE(CardOf(first)->activeInHierarchy());
  EXPECT_EQ(Shown(), "second card");

  Object::Destroy(second->gameObject());
  Frames(1);
  EXPECT_EQ(Shown(), "none");  // and nothing kept of it is read (the sanitizer run watches)
}

TEST_F(LevelActionsTest, ANewEngineIsSearchedAfresh) {
  AddTutorial("before");
  Frames(2);
  EXPECT_EQ(Shown(), "before card");
  RestartEngine();
  EXPECT_EQ(Shown(), "none");
  AddTutorial("after");
  Frames(2);
  EXPECT_EQ(Shown(), "after card");
}

}  // namespace
}  // namespace mtb
