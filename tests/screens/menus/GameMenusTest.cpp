/*
 * Checks the rider picker, the panel switcher, the touch control's growth and the coin payout on
 * small canvases. Widgets are built in a batch with their references filled in, then frames are
 * run so that they start. The tests act through click events or fields and read back texts, active
 * flags and scales. Coins and gain are kept outside the widgets, so they are set before the screen
 * that reads them starts.
 */
#include "bike/TouchController.h"
#include "kit/KitFixtures.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "race/PlayerStats.h"
#include "screens/menus/MenuWidgets.h"
#include "screens/menus/PlayerSlectionUI.h"
#include "screens/menus/ResultScreenButtons.h"
#include "screens/menus/UI.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

class GameMenusTest : public test::EngineTest {
 protected:
  struct Picker {
    PlayerSlectionUI* ui;
    UI* screens;
  };
  // Each pair is a rider's price and whether it is already bought. Names follow the order, "rider
  // 0" upwards, so a test can tell by the sprite's name which rider is shown.
  Picker BuildPicker(std::vector<std::pair<int, bool>> riders) {
    BuildBatch batch;
    Transform* canvas = test::AddCanvas()->transform();
    // Sits on the canvas rather than on one of the panels, so hiding a panel does not deactivate
    // the switcher.
    auto* screens = canvas->gameObject()->AddComponent<UI>();
    auto* picker = test::AddPanel(canvas, "Picker")->AddComponent<PlayerSlectionUI>();
    picker->ui = screens;
    Transform* p = picker->transform();
    picker->ButtonNext = test::AddButton(p, "ButtonNext");
    picker->ButtonPrev = test::AddButton(p, "ButtonPrev");
    picker->ButtonBuy = test::AddButton(p, "ButtonBuy");
    picker->ButtonBack = test::AddButton(p, "ButtonBack");
    picker->ButtonPlay = test::AddButton(p, "ButtonPlay");
    picker->CoinText = test::AddText(p, "CoinText");
    // The starting text is a marker: if it is still there later, nothing has written a price.
    picker->priceText = test::AddText(picker->ButtonBuy->transform(), "priceText", "untouched");
    picker->player = test::AddPanel(p, "player")->AddComponent<Image>();
    int k = 0;
    for (const auto& [price, bought] : riders) {
      Sprite* sprite = Sprite::Create(Texture2D::Create(2, 2), Rect(0, 0, 2, 2));
      sprite->name = "rider " + std::to_string(k++);
      picker->players.push_back({sprite->name, sprite, price, bought});
    }
    // Just these two groups have a panel. Switching to any other group therefore matches none,
    // which the LevelLoading test uses.
    screens->screens = {{ScreenType::MainMenu, test::AddPanel(canvas, "Front")},
                        {ScreenType::PlayerSlection, picker->gameObject()}};
    screens->currentState = ScreenType::PlayerSlection;
    return {picker, screens};
  }
  static std::string Shown(const PlayerSlectionUI& picker) {
    const Sprite* s = picker.player->sprite();
    return s ? s->name : "none";
  }
};

TEST_F(GameMenusTest, TheRiderPickerWrapsBothWaysAndPricesOnlyWhatIsForSale) {
  PlayerPref::SetCoin(42);
  Picker picker = BuildPicker({{0, true}, {300, false}, {750, false}});
  Frames(1);
  PlayerSlectionUI& ui = *picker.ui;
  EXPECT_EQ(ui.CoinText->text(), "42");
  EXPECT_EQ(Shown(ui), "rider 0");
  EXPECT_FALSE(ui.ButtonBuy->gameObject()->activeSelf());
  EXPECT_EQ(ui.priceText->text(), "untouched") << "a purchased rider leaves the price as it was";

  struct Step {
    Button* press;
    const char* shown;
    const char* price;
  };
  // The steps build on each other: 0 back to 2, on to 0, on to 1. A null price marks a bought
  // rider, for whom the buy button must be hidden and the text is not checked.
  const Step steps[] = {
      {ui.ButtonPrev, "rider 2", "750"},  // previous on the first: the last
      {ui.ButtonNext, "rider 0", nullptr},  // next on the last: the first
      {ui.ButtonNext, "rider 1", "300"},
  };
  for (const Step& s : steps) {
    // Invokes the click event directly, and the checks follow without a frame, so the picker must
    // update inside its handler.
    s.press->onClick().Invoke();
    EXPECT_EQ(Shown(ui), s.shown);
    EXPECT_EQ(ui.ButtonBuy->gameObject()->activeSelf(), s.price != nullptr);
    if (s.price) {
      EXPECT_EQ(ui.priceText->text(), s.price);
    }
  }
  ui.ButtonBack->onClick().Invoke();
  EXPECT_EQ(picker.screens->currentState, ScreenType::MainMenu);
  EXPECT_FALSE(ui.gameObject()->activeSelf());
}

TEST_F(GameMenusTest, APickerWithoutRidersIgnoresItsArrows) {
  Picker picker = BuildPicker({});
  Frames(1);
  picker.ui->ButtonNext->onClick().Invoke();
  picker.ui->ButtonPrev->onClick().Invoke();
  // With an empty list, plain wrapping would give -1 or divide by zero, so the index has to stay
  // at 0.
  EXPECT_EQ(picker.ui->currentPlayerIndex, 0);
  EXPECT_EQ(Shown(*picker.ui), "none");
}

TEST_F(GameMenusTest, AGroupNoPanelHasLeavesEveryPanelHidden) {
  Picker picker = BuildPicker({{0, true}});
  Frames(1);
  picker.screens->ChangeMenuState(ScreenType::LevelLoading);
  for (const UIScreen& s : picker.screens->screens) EXPECT_FALSE(s.screen->activeSelf());
}

TEST_F(GameMenusTest, AHeldTouchControlGrowsToOnePointThreeAndShrinksBackExactly) {
  GameObject* control;
  {
    BuildBatch batch;
    control = test::AddPanel(test::AddCanvas()->transform(), "Pedal");
    control->AddComponent<TouchController>();
    control->AddComponent<ButtonEffect>();
    // A starting scale other than 1 shows that the limit is a factor: 2 × 1.3 = 2.6, not 2.3.
    control->transform()->SetLocalScale(Vector3(2, 2, 2));
  }
  Frames(1);
  auto* touch = control->GetComponent<TouchController>();
  touch->isPressing = true;
  Frames(10);
  EXPECT_NEAR(control->transform()->localScale().x, 2.2f, 1e-4f) << "0.02 a frame";
  Frames(40);
  // Growing by 0.6 at 0.02 a frame takes about 30 frames, so 50 are ample. Exact equality needs
  // the last step to be clamped, as repeated float additions could miss 2.6 slightly.
  EXPECT_EQ(control->transform()->localScale(), Vector3(2.6f, 2.6f, 2.6f));
  touch->isPressing = false;
  Frames(40);
  EXPECT_EQ(control->transform()->localScale(), Vector3(2, 2, 2));
}

TEST_F(GameMenusTest, TheCompleteScreenPaysTheWholeCoinsOfTheGainOnce) {
  PlayerPref::SetCoin(10);
  // The fraction is dropped, not rounded: 10 + 163 = 173, where rounding would give 174.
  PlayerStats::SetCoinGain(163.9f);
  LevelCompletUI* screen;
  {
    BuildBatch batch;
    GameObject* panel = test::AddPanel(test::AddCanvas()->transform(), "LevelComplete");
    screen = panel->AddComponent<LevelCompletUI>();
    screen->TextCurrencyGain = test::AddText(panel->transform(), "TextCurrencyGain");
    screen->ButtonRetry = test::AddButton(panel->transform(), "ButtonRetry");
  }
  // Several frames, so that a payout repeated per frame would show in the total.
  Frames(5);
  EXPECT_EQ(PlayerPref::Coin(), 173);
  EXPECT_EQ(screen->TextCurrencyGain->text(), "163");
  // Hidden and shown again, the retry button still answers one press with one reload.
  screen->gameObject()->SetActive(false);
  screen->gameObject()->SetActive(true);
  EXPECT_EQ(screen->ButtonRetry->onClick().listenerCount(), 1u);
  // Enabling the screen again must not pay a second time, which would make 336.
  EXPECT_EQ(PlayerPref::Coin(), 173);
}

}  // namespace
}  // namespace mtb
