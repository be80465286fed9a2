/*
 * Plays tutorial cards over a hand-built canvas and checks their timing, the slowing of play and
 * the objective count. Build wires the controls, the panel and the cards into one GameTutorial,
 * which then moves on by Frames, Seconds and presses on the cards' buttons. While a card is up,
 * its control sits under the panel and time runs at the tutorial's scale; a dismissal undoes both.
 * The last dismissal takes the objective off GameManager.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/GameManager.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "screens/tutorial/GameTutorial.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

// A tutorial over a screen of controls: each card explains one control and has an "Got it"
// button; cards sit under the dimming panel.
class GameTutorialTest : public test::EngineTest {
 protected:
  // Makes one control and one card for each queue id and fills cards and targets in the same
  // order, so card n is found at index n - 1 in both. The default scale of 0 stops play while a
  // card is up.
  GameTutorial& Build(const std::vector<int>& queueIds, float timeScale = 0.0f) {
    BuildBatch batch;
    GameManager::Instance().Objectives = 1;  // the tutorial level's one objective
    GameObject* canvas = RectTransform::Create("Canvas")->gameObject();
    canvas->AddComponent<Canvas>();
    controlsParent = RectTransform::Create("Controls", canvas->transform())->transform();
    GameObject* panel = RectTransform::Create("TutorialPanel", canvas->transform())->gameObject();
    panel->AddComponent<Image>();
    auto* tutorial = GameObject::Create("Tutorial")->AddComponent<GameTutorial>();
    tutorial->TutorialPanel = panel;
    tutorial->TimeScale = timeScale;
    for (size_t i = 0; i < queueIds.size(); ++i) {
      RectTransform* control = RectTransform::Create("Control " + std::to_string(i + 1), controlsParent);
      // Three controls stand at x 0, 50 and 100, so one that lands in another's place shows up in
      // the position check.
      control->SetAnchoredPosition({50.0f * static_cast<float>(i), 20});
      GameObject* card = RectTransform::Create("Card " + std::to_string(i + 1), panel->transform())->gameObject();
      GameObject* dismiss = RectTransform::Create("Got it", card->transform())->gameObject();
      dismiss->AddComponent<Image>();
      dismiss->AddComponent<Button>();
      tutorial->Instructions.push_back({queueIds[i], card, control->transform(), nullptr});
      cards.push_back(card);
      targets.push_back(control->transform());
    }
    return *tutorial;
  }
  // Cards are numbered from 1, as in their names. The check takes in the parents because the cards
  // sit under the panel: a hidden panel hides them whatever their own flag says.
  bool Shown(int card) const { return cards[static_cast<size_t>(card - 1)]->activeInHierarchy(); }
  // Presses the button through the event system. Build attaches no click handler, so a dismissal
  // works only if the tutorial has hooked the button itself. A failed ASSERT leaves this helper
  // but not the test that called it.
  void Dismiss(int card) { ASSERT_TRUE(EventSystem::Press(cards[static_cast<size_t>(card - 1)]->transform()->Find("Got it")->gameObject())); }
  int Objectives() { return GameManager::Instance().Objectives; }

  Transform* controlsParent = nullptr;
  std::vector<GameObject*> cards;
  std::vector<Transform*> targets;
};

TEST_F(GameTutorialTest, WithoutCardsTheObjectiveIsReportedBeforeTheFirstFrame) {
  GameTutorial& tutorial = Build({});
  // Still 1 after Build: with no cards the tutorial reports the objective as it starts up in the
  // first frame, with no dismissal to wait for.
  EXPECT_EQ(Objectives(), 1);
  Frames(1);
  EXPECT_EQ(Objectives(), 0);
  Seconds(3);
  EXPECT_FALSE(tutorial.TutorialPanel->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(GameTutorialTest, ThreeCardsComeInTurnAndTheThirdDismissalCompletesTheObjective) {
  GameTutorial& tutorial = Build({1, 2, 3});
  Frames(1);
  std::vector<Vector3> onScreen;
  // Taken before any card has lifted a control. World positions stay comparable once the control
  // has the panel for a parent, which positions relative to the parent would not.
  for (Transform* control : targets) onScreen.push_back(control->position());
  EXPECT_FALSE(tutorial.TutorialPanel->activeSelf()) << "the first card waits InstructionDelay";
  Seconds(1.0f);
  for (int card = 1; card <= 3; ++card) {
    SCOPED_TRACE("card " + std::to_string(card));
    ASSERT_TRUE(tutorial.TutorialPanel->activeSelf());
    for (int other = 1; other <= 3; ++other) EXPECT_EQ(Shown(other), other == card);
    // The explained control is lifted above the panel, where it stood on screen.
    Transform* control = targets[static_cast<size_t>(card - 1)];
    EXPECT_EQ(control->parent(), tutorial.TutorialPanel->transform());
    EXPECT_EQ(control->position(), onScreen[static_cast<size_t>(card - 1)]);
    EXPECT_EQ(Time::timeScale(), 0.0f);

    Dismiss(card);
    EXPECT_EQ(control->parent(), controlsParent);
    EXPECT_FALSE(tutorial.TutorialPanel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // The first two dismissals leave the objective at 1 and the third brings it to 0, so it is
    // reported once for the whole queue and not for each card.
    EXPECT_EQ(Objectives(), card == 3 ? 0 : 1);
    Seconds(1.05f);  // the delay runs although the cards freeze play: the scale is back at 1
  }
  EXPECT_FALSE(tutorial.TutorialPanel->activeSelf()) << "nothing after the last card";
}

TEST_F(GameTutorialTest, CardsWithTheSameQueueIdAreShownTogether) {
  GameTutorial& tutorial = Build({1, 1, 2}, 0.5f);
  // Cards 1 and 2 share queue id 1 and come up together after the delay; card 3 has id 2 and waits
  // for the next turn.
  Seconds(1.1f);
  EXPECT_TRUE(Shown(1));
  EXPECT_TRUE(Shown(2));
  EXPECT_FALSE(Shown(3));
  EXPECT_EQ(targets[1]->parent(), tutorial.TutorialPanel->transform());
  EXPECT_EQ(Time::timeScale(), 0.5f);
  // One press is enough for the group: card 1 is never pressed, yet card 3 still gets its turn.
  Dismiss(2);
  Seconds(1.1f);
  EXPECT_TRUE(Shown(3));
  // Three cards but two queue ids: count stands at 2, so it goes by groups and not by cards.
  EXPECT_EQ(tutorial.count, 2);
}

TEST_F(GameTutorialTest, SpecifyIndexNumbersTheCardsInListOrder) {
  // Repeated and unordered ids don't matter, since each is overwritten by its place in the list,
  // counted from 1. SpecifyIndex needs no frame to have run.
  GameTutorial& tutorial = Build({7, 7, 0});
  tutorial.SpecifyIndex();
  std::vector<int> ids;
  for (const auto& card : tutorial.Instructions) ids.push_back(card.QueueID);
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace mtb
