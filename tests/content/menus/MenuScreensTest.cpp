/*
 * Drives the main menu, level selection and player selection as a player would, with button
 * presses and key taps, and checks what is then shown and saved. Tests go through Open, which
 * writes a fresh save before it loads the scene, so the progress a scene starts from is known. The
 * layout tests bring the layout up to date first and then compare controls as pixel boxes made by
 * BoxOf. Pictures are judged by the alpha of their sprite's texture, not by the rendered screen.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bike/RotateAround.h"
#include "content/RegisterContent.h"
#include "content/kit/PlayerSelectionScene.h"
#include "content/menus/LockedLevelLook.h"
#include "kit/Kivo_SaveSystem.h"
#include "kit/Kivo_StoreManager.h"
#include "kit/SaveData.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/Kivo_LevelSelection.h"
#include "screens/Kivo_MainMenu.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

// Screen pixels a control covers (overlay canvases: world units are pixels).
struct ScreenBox {
  float left, bottom, right, top;
  bool Overlaps(const ScreenBox& o) const {
    constexpr float kTouching = 0.5f;  // shared edges are fine, covering is not
    // Boxes must share more than half a pixel on both axes to overlap. With one box spanning 0 to
    // 100 and the next starting at 99.5, 99.5 < 99.5 is false and they only touch; a start of 99
    // counts as covering if the heights overlap too.
    return left < o.right - kTouching && o.left < right - kTouching && bottom < o.top - kTouching &&
           o.bottom < top - kTouching;
  }
};

ScreenBox BoxOf(const GameObject* object) {
  const std::array<Vector3, 4> corners = RectTransform::Of(const_cast<GameObject*>(object))->GetWorldCorners();
  // Starting from a real corner instead of zeros keeps the screen origin out of the box. The
  // minimum and maximum then give an upright box whatever order the corners come in, even for a
  // rotated control.
  ScreenBox box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const Vector3& c : corners) {
    box.left = std::min(box.left, c.x);
    box.right = std::max(box.right, c.x);
    box.bottom = std::min(box.bottom, c.y);
    box.top = std::max(box.top, c.y);
  }
  return box;
}

class MenuScreensTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterAllContent();
  }
  // Progress is saved at savedLevel before the load, so an earlier Open in the same test leaves
  // nothing behind in it. A failed save ends only this helper, not the calling test.
  void Open(const char* scene, int savedLevel = 1) {
    SaveData::Instance = std::make_shared<SaveData>();
    SaveData::Instance->Level = savedLevel;
    ASSERT_TRUE(Kivo_SaveSystem::SaveProgress());
    SceneManager::LoadScene(scene);
    Frames(3);
  }
  static bool Shown(const char* name) {
    const GameObject* object = GameObject::Find(name);
    return object && object->activeInHierarchy();
  }
  static void Press(const char* name) { ASSERT_TRUE(EventSystem::Press(GameObject::Find(name))) << name; }
  void Key(KeyCode key) {
    Input::Scripted().Tap(key);
    Frames(2);
  }
};

TEST_F(MenuScreensTest, ReturnAnswersTheMainMenusOpenDialogueAndBackClosesIt) {
  struct Case {
    const char* what;
    std::vector<const char*> presses;  // buttons pressed first
    KeyCode key;
    // Expected after the key: the first three are panels on show, then whether play began and
    // whether the application was asked to quit.
    bool settings, resetQuestion, exit, playStarted, quit;
  };
  // Return answers only the innermost dialogue, while Escape closes the settings together with
  // their question. At the reset question Return therefore leaves settings true and resetQuestion
  // false, but Escape leaves both false.
  const Case cases[] = {
      {"Return on the bare menu plays", {}, KeyCode::Return, false, false, false, true, false},
      {"Return in the settings closes them", {"OpenSettingsScreen"}, KeyCode::Return, false, false, false, false, false},
      {"Return at the reset question keeps the progress",
       {"OpenSettingsScreen", "ResetProgress"}, KeyCode::Return, true, false, false, false, false},
      {"Return at the exit question leaves", {"OpenExitScreen"}, KeyCode::Return, false, false, true, false, true},
      {"back on the bare menu asks to leave", {}, KeyCode::Escape, false, false, true, false, false},
      {"back closes the exit question", {"OpenExitScreen"}, KeyCode::Escape, false, false, false, false, false},
      {"back closes the settings, question and all",
       {"OpenSettingsScreen", "ResetProgress"}, KeyCode::Escape, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row needs a new engine, since a started game or a quit request must not carry over: the
    // row that leaves by Return expects quit true and the next one expects false. Content is
    // registered again for the new engine.
    RestartEngine();
    RegisterAllContent();
    Open("MainMenu", 4);
    for (const char* button : c.presses) Press(button);
    Key(c.key);
    EXPECT_EQ(Shown("SettingsScreen"), c.settings);
    EXPECT_EQ(Shown("ResetConfirm"), c.resetQuestion);
    EXPECT_EQ(Shown("ExitScreen"), c.exit);
    EXPECT_EQ(Object::FindObjectOfType<Kivo_MainMenu>()->StartLoadNextScene, c.playStarted);
    EXPECT_EQ(Application::quitRequested(), c.quit);
    // Reads the save back, so the level compared next is the stored one and not just the value
    // Open left in memory.
    EXPECT_EQ(Kivo_SaveSystem::LoadProgress(), SaveLoadStatus::Loaded);
    EXPECT_EQ(SaveData::Instance->Level, 4) << "no key resets the progress";
  }
  // Settings closed with an open question open again without it.
  Open("MainMenu");
  Press("OpenSettingsScreen");
  Press("ResetProgress");
  Press("CloseSettingsScreen");
  Press("OpenSettingsScreen");
  EXPECT_FALSE(Shown("ResetConfirm"));
}

TEST_F(MenuScreensTest, NoTwoShownControlsCoverEachOtherAndAllStayOnScreen) {
  for (const char* scene : {"MainMenu", "LevelSelection", "PlayerSelection"}) {
    SCOPED_TRACE(scene);
    Open(scene);
    EventSystem::UpdateLayout();
    std::vector<GameObject*> controls;
    for (Button* button : Object::FindObjectsOfType<Button>())
      if (button->gameObject()->activeInHierarchy()) controls.push_back(button->gameObject());
    // Guards against an empty list, with which the loops below would pass without checking
    // anything.
    ASSERT_GE(controls.size(), 3u);
    for (size_t i = 0; i < controls.size(); ++i) {
      const ScreenBox a = BoxOf(controls[i]);
      EXPECT_TRUE(a.left >= 0 && a.bottom >= 0 && a.right <= Screen::width() && a.top <= Screen::height())
          << controls[i]->name() << " leaves the screen";
      // Overlap is symmetric, so starting after i tests each pair once: three controls give three
      // comparisons.
      for (size_t j = i + 1; j < controls.size(); ++j)
        EXPECT_FALSE(a.Overlaps(BoxOf(controls[j]))) << controls[i]->name() << " covers " << controls[j]->name();
    }
  }
}

TEST_F(MenuScreensTest, TheMainMenusSecondRowIsCentredAndEvenlySpaced) {
  Open("MainMenu");
  EventSystem::UpdateLayout();
  std::vector<ScreenBox> row;
  for (const char* name : {"ShareGame", "RateGame", "OpenMoreGames", "PrivacyDialogue"})
    row.push_back(BoxOf(GameObject::Find(name)));
  // Centred means equal margins, so the left edge plus the right edge equals the screen width: on
  // a screen 1000 wide, a row from 200 to 800 adds up to 1000.
  EXPECT_NEAR(row.front().left + row.back().right, static_cast<float>(Screen::width()), 1.0f);
  const float gap = row[1].left - row[0].right;
  EXPECT_GT(gap, 10.0f);
  for (size_t i = 1; i < row.size(); ++i) {
    EXPECT_NEAR(row[i].left - row[i - 1].right, gap, 1.0f) << i;
    EXPECT_NEAR(row[i].bottom, row[0].bottom, 0.5f) << i;
  }
}

// Some pixels clear and some solid: a picture, not a blank square.
bool IsAPicture(const Sprite* sprite) {
  if (!sprite || !sprite->texture()) return false;
  const std::vector<Color32>& pixels = sprite->texture()->GetPixels32();
  // Alpha from 16 to 240 counts as neither clear nor solid, so soft edges alone don't make a
  // picture. One pixel of each kind is enough.
  const auto clear = std::count_if(pixels.begin(), pixels.end(), [](const Color32& p) { return p.a < 16; });
  const auto solid = std::count_if(pixels.begin(), pixels.end(), [](const Color32& p) { return p.a > 240; });
  return clear > 0 && solid > 0;
}

TEST_F(MenuScreensTest, LockedLevelsShowAPadlockAndTheirNumber) {
  Open("LevelSelection", 3);
  const std::vector<Ref<Button>>& buttons = Object::FindObjectOfType<Kivo_LevelSelection>()->LevelButtons;
  ASSERT_EQ(buttons.size(), 10u);
  for (size_t i = 0; i < buttons.size(); ++i) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    const bool locked = !buttons[i]->IsInteractable();
    // With level 3 saved, indexes 0 to 2 are open and index 3, numbered 4 on its button, is the
    // first locked one.
    EXPECT_EQ(locked, i >= 3) << "three levels reached";
    auto* look = buttons[i]->gameObject()->GetComponent<LockedLevelLook>();
    ASSERT_TRUE(look);
    EXPECT_EQ(look->Shown(), locked);
    Transform* badge = buttons[i]->transform()->Find("Locked");
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->Find("Number")->gameObject()->GetComponent<Text>()->text(), std::to_string(i + 1));
    EXPECT_TRUE(IsAPicture(badge->Find("Padlock")->gameObject()->GetComponent<Image>()->sprite()));
    const Color face = buttons[i]->gameObject()->GetComponent<Image>()->color();
    EXPECT_EQ(face == LockedLevelLook::kLockedFace, locked);
  }
}

TEST_F(MenuScreensTest, EveryStoreItemHasAPictureOfItsOwn) {
  Open("PlayerSelection");
  Kivo_StoreManager* store = Kivo_StoreManager::Instance();
  ASSERT_TRUE(store);
  store->OpenStore(true);
  Frames(2);
  ASSERT_GE(store->VirtualItems.size(), 2u);
  std::set<std::string> names;
  for (const Kivo_StoreManager::VirtualItem& item : store->VirtualItems) {
    SCOPED_TRACE(item.Identifier);
    Transform* icon = item.ItemButton->transform()->Find("Icon");
    ASSERT_TRUE(icon && icon->gameObject()->activeInHierarchy());
    const Sprite* shown = icon->gameObject()->GetComponent<Image>()->sprite();
    EXPECT_TRUE(IsAPicture(shown));
    // Pictures are told apart by sprite name: a missing sprite or a repeated name leaves the set
    // smaller than the item list, which fails the count at the end.
    if (shown) names.insert(shown->name);
  }
  EXPECT_EQ(names.size(), store->VirtualItems.size()) << "no two items share a picture";
}

TEST_F(MenuScreensTest, TheRiderOnShowTurnsSteadilyAboutTheUpright) {
  Open("PlayerSelection");
  const RotateAround* turntable = nullptr;
  for (RotateAround* spinner : Object::FindObjectsOfType<RotateAround>())
    if (spinner->gameObject()->activeInHierarchy()) turntable = spinner;
  ASSERT_TRUE(turntable);
  const Transform* model = turntable->transform();
  const Vector3 upBefore = model->up();
  const Vector3 before = model->forward();
  // The turn has to stay under half a circle, because SignedAngle reports -180 to 180 degrees.
  // Over 1.5 s that holds for rates below 120 degrees a second.
  Seconds(1.5f);
  // A Y spinner with a positive rate turns forward towards right about its own up.
  EXPECT_NEAR(Vector3::SignedAngle(before, model->forward(), upBefore),
              1.5f * PlayerSelectionScene::kTurntableDegreesPerSecond, 0.5f);
  EXPECT_NEAR(Vector3::Angle(model->up(), upBefore), 0, 0.01f) << "upright all the while";
}

}  // namespace
}  // namespace mtb
