/*
 * Drives the screen fader through FadeSystem and watches the overlay's opacity, the scene loads
 * and which object a touch would reach. GameManager::Instance() brings the fader up, so each test
 * calls it before anything else touches the overlay. Waits are given in parts of kFadeSeconds, so
 * the tests follow a change of the fade's length.
 */
#include <string>

#include <gtest/gtest.h>

#include "content/FaderOverlay.h"
#include "content/RegisterContent.h"
#include "kit/GameManager.h"
#include "platform/core/Behaviour.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "screens/fader/FadeSystem.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

// Counts runs of the test scene's builder, which shows both when and how often a scene was loaded.
int g_loads = 0;

class FaderOverlayTest : public test::EngineTest {
 protected:
  static void SetUpTestSuite() {
    RegisterAllContent();
    RegisterAllContent();  // registering twice changes nothing
    SceneManager::Register("OverlayTestScene", [] { ++g_loads; });
  }
  void SetUp() override {
    EngineTest::SetUp();
    // The counter is a global and would otherwise carry over from the test before.
    g_loads = 0;
  }
  // Takes the overlay to be the first child of the FadeSystem; another child placed before it
  // would break every test here.
  static GameObject* Overlay() { return FadeSystem::Instance()->transform()->GetChild(0)->gameObject(); }
  static float Cover() { return Overlay()->GetComponent<CanvasGroup>()->alpha(); }
};

TEST_F(FaderOverlayTest, TheGameManagersFaderShowsTheOverlayOfTheOrientation) {
  GameManager::Instance();
  EXPECT_EQ(Overlay()->name(), "Fader (Landscape)(Clone)");
  EXPECT_FLOAT_EQ(Cover(), 0.0f);
  EXPECT_FALSE(Overlay()->GetComponent<CanvasGroup>()->blocksRaycasts()) << "a clear screen lets touches through";

  RestartEngine();
  // The new size has to be in place before GameManager comes up again, since the overlay is chosen
  // for the orientation of that moment.
  Screen::SetResolution(720, 1280);
  GameManager::Instance();
  EXPECT_EQ(Overlay()->name(), "Fader (Portrait)(Clone)");
}

TEST_F(FaderOverlayTest, ASceneChangeCoversLoadsAndUncoversOnRealTime) {
  GameManager::Instance();
  Time::SetTimeScale(0.01f);  // a result screen's pause: the fade must not crawl
  FadeSystem::Instance()->LoadScene("OverlayTestScene");
  // Half of the fade should give about half cover. At a time scale of 0.01 a fade on game time
  // would have reached only a hundredth of that.
  Seconds(FaderOverlay::kFadeSeconds * 0.5f);
  EXPECT_GT(Cover(), 0.3f);
  EXPECT_LT(Cover(), 0.7f);
  EXPECT_EQ(g_loads, 0);
  // The second half and a small margin complete the cover, and only then may the scene load.
  Seconds(FaderOverlay::kFadeSeconds * 0.5f + 0.05f);
  EXPECT_EQ(g_loads, 1) << "loaded when covered";
  EXPECT_EQ(SceneManager::GetActiveScene().name, "OverlayTestScene");
  Seconds(FaderOverlay::kFadeSeconds + 0.1f);
  EXPECT_FLOAT_EQ(Cover(), 0.0f);
  EXPECT_FALSE(Overlay()->GetComponent<CanvasGroup>()->blocksRaycasts());
  // No listener may stay behind after the fade, or they would pile up with each scene change.
  EXPECT_EQ(FadeSystem::Instance()->OnSceneLoaded.Count(), 0u);
}

TEST_F(FaderOverlayTest, TwoRequestsInOneFadeEndUncovered) {
  GameManager::Instance();
  FadeSystem::Instance()->LoadScene("OverlayTestScene");
  Seconds(0.1f);
  // A request without a scene arrives while the first is still covering; it must neither load
  // again nor leave the screen dark.
  FadeSystem::Instance()->LoadScene(std::nullopt);
  // Four fade lengths would be enough even for two full rounds of covering and uncovering.
  Seconds(FaderOverlay::kFadeSeconds * 4);
  EXPECT_EQ(g_loads, 1);
  EXPECT_FLOAT_EQ(Cover(), 0.0f) << "the second request was served by the same cover";
}

TEST_F(FaderOverlayTest, TheCoverStopsTouchesWhileItShows) {
  GameManager::Instance();
  GameObject* canvasObject = RectTransform::Create("Menu")->gameObject();
  canvasObject->AddComponent<Canvas>();
  RectTransform* buttonRect = RectTransform::Create("Play", canvasObject->transform());
  buttonRect->SetSizeDelta(Vector2(200, 80));
  buttonRect->gameObject()->AddComponent<Image>();
  int clicks = 0;
  buttonRect->gameObject()->AddComponent<Button>()->onClick().AddListener([&] { ++clicks; });
  Frames(1);
  // The button has no offset from its parent's middle, so the screen's centre falls on it.
  const Vector2 centre(Screen::width() / 2.0f, Screen::height() / 2.0f);
  EXPECT_EQ(EventSystem::Pick(centre), buttonRect->gameObject());

  // Without a scene name the cover comes and goes but the menu stays, so the same button can be
  // picked again afterwards.
  FadeSystem::Instance()->LoadScene(std::nullopt);
  Seconds(FaderOverlay::kFadeSeconds * 0.5f);
  EXPECT_NE(EventSystem::Pick(centre), buttonRect->gameObject()) << "the cover is on top";
  // Half a cover and a whole uncover are still to come, 1.5 fade lengths, which fits in the 2
  // waited.
  Seconds(FaderOverlay::kFadeSeconds * 2 + 0.1f);
  EXPECT_EQ(EventSystem::Pick(centre), buttonRect->gameObject());
}

}  // namespace
}  // namespace mtb
