/*
 * Builds a main menu, presses its buttons through its methods and checks the effects on scenes,
 * sound, save, log and outside services. The platform, addresses and save are set before Build, so
 * that the menu finds them when it starts. Requests to adverts and native services are read from a
 * record that grows during a test, so tests either count single entries or look only at those
 * added after a mark.
 */
#include "screens/Kivo_MainMenu.h"

#include "kit/GameManager.h"
#include "content/FaderOverlay.h"
#include "kit/KitFixtures.h"
#include "kit/KivoSettings.h"
#include "kit/Kivo_SaveSystem.h"
#include "kit/SaveData.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/sdk/NativeServices.h"
#include "platform/sdk/ServiceCalls.h"
#include "support/AdsRequests.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

class MainMenuTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    test::RegisterStubScenes();
    FaderOverlay::Register();  // the game's own fade (0.4 s), whatever another test left registered
  }
  // The picture doesn't matter: the toggle checks tell sprites apart by name.
  static Sprite* NamedSprite(const char* name) {
    Sprite* sprite = Sprite::Create(Texture2D::Create(2, 2), Rect(0, 0, 2, 2));
    sprite->name = name;
    return sprite;
  }
  Kivo_MainMenu& Build() {
    BuildBatch batch;
    test::AddSoundController();
    Transform* ui = test::AddCanvas()->transform();
    auto* menu = GameObject::Create("MainMenu")->AddComponent<Kivo_MainMenu>();
    menu->NextScene = Scenes::LevelSelection;
    menu->SettingsScreen = test::AddPanel(ui, "SettingsScreen");
    menu->ExitScreen = test::AddPanel(ui, "ExitScreen");
    menu->MusicImage = test::AddButton(ui, "ToggleMusic")->gameObject()->GetComponent<Image>();
    menu->SFXSImage = test::AddButton(ui, "ToggleSFX")->gameObject()->GetComponent<Image>();
    menu->MusicpriteOn = NamedSprite("MusicOn");
    menu->MusicSpriteOff = NamedSprite("MusicOff");
    menu->SFXSpriteOn = NamedSprite("SFXOn");
    menu->SFXSpriteOff = NamedSprite("SFXOff");
    menu->ShareMessage = "Come ride!";
    return *menu;
  }
  static std::vector<std::string> NativeOps() {
    // Keeps the native calls in the order they were made, each as its operation, followed by a
    // space and the argument if there is one. A call without an argument is just its name, as in
    // "ReviewPrompt".
    std::vector<std::string> ops;
    for (const ServiceCall& call : ServiceCalls::All())
      if (call.service == "native") ops.push_back(call.arg.empty() ? call.op : call.op + " " + call.arg);
    return ops;
  }
  static float MixerLevel(const char* name) {
    // The tests expect 0 or -60, so if GetFloat leaves the value alone, 99 fails the comparison
    // instead of passing for full volume.
    float db = 99;
    Kivo_SFXController::Instance()->SoundMixer->GetFloat(name, db);
    return db;
  }
};

TEST_F(MainMenuTest, TheFirstVisitOfARunShowsTheBannerOnlyAndTheNextShowsTheAdvertToo) {
  Build();
  Frames(1);
  EXPECT_EQ(test::AdsRequests(), (std::vector<std::string>{"ShowBanner MainMenu", "ShowCrosspromoIcon",
                                                           "ShowCrosspromoVideo", "SceneLoadEvent MainMenu"}));
  // Going to another scene tears the first menu down, and the Build below is the second visit in
  // the same run.
  SceneManager::LoadScene("LevelSelection");
  Frames(1);
  Build();
  Frames(1);
  const std::vector<std::string> requests = test::AdsRequests();
  // The record still holds the first visit, whose list above has no ShowAds, so the single one
  // found here came from the second visit.
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "ShowAds MainMenu"), 1);
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "HideCrosspromoIcon"), 1) << "the first menu's teardown";
}

TEST_F(MainMenuTest, AMenuReachedFromAPausedRaceRunsAtTheDefaultTimeScale) {
  Time::SetTimeScale(0);
  Build();
  // Checked before any frame has run: the scale is put right while the menu is being set up, not
  // by a later update that a paused game might hold back.
  EXPECT_EQ(Time::timeScale(), KivoSettings::GetDefaultTimeScale());
}

TEST_F(MainMenuTest, PlayButtonsLoadOnceAndSurvivalGoesThroughTheLoadingScreenToItsScene) {
  Kivo_MainMenu& menu = Build();
  menu.EnableLoadingScreen = true;
  menu.SurvivalModeScene = Scenes::PlayerSelection;
  Frames(1);
  menu.PlaySurvivalMode();
  menu.PlayLevelsMode();  // a second, fast press
  GameManager& manager = GameManager::Instance();
  // The first press settles the mode, the target and the scene it started from. Had the second one
  // got through, the target would be LevelSelection, which Build gives as NextScene.
  EXPECT_EQ(manager.CurrentGameMode, GameMode::SurvivalMode);
  EXPECT_EQ(manager.NextSceneToLoad, Scenes::PlayerSelection);
  EXPECT_EQ(manager.SessionStartScene, Scenes::MainMenu);
  Seconds(0.6f);  // the fader's fade, when its overlay is registered
  EXPECT_EQ(SceneManager::GetActiveScene().name, "LoadingScreen");
}

TEST_F(MainMenuTest, VolumesAboveMinusSixtyCountAsOnAndTogglesAndResetFollowTheSave) {
  SaveData::Instance = std::make_shared<SaveData>();
  // Music at -20 is above the limit and counts as on; effects at exactly -60 count as off. The
  // saved number only decides between the two: the mixer gets 0 for the music, not -20.
  SaveData::Instance->MusicVolume = -20;
  SaveData::Instance->SFXVolume = -60;
  SaveData::Instance->Level = 3;
  ASSERT_TRUE(Kivo_SaveSystem::SaveProgress());
  // Drops the copy in memory, so the menu has to read these volumes back from the stored save.
  SaveData::Instance.reset();
  Kivo_MainMenu& menu = Build();
  Frames(2);
  EXPECT_EQ(menu.MusicImage->sprite()->name, "MusicOn");
  EXPECT_EQ(menu.SFXSImage->sprite()->name, "SFXOff");
  EXPECT_EQ(MixerLevel("MusicVolume"), 0.0f);
  EXPECT_EQ(MixerLevel("SFXVolume"), -60.0f);

  // One toggle has to keep three things in step: the volume in the save, the sprite on the button
  // and the level in the mixer.
  menu.ToggleMusic();
  EXPECT_EQ(SaveData::Instance->MusicVolume, -60.0f);
  EXPECT_EQ(menu.MusicImage->sprite()->name, "MusicOff");
  EXPECT_EQ(MixerLevel("MusicVolume"), -60.0f);

  // A reset brings back the fresh save's volumes on the toggles and in the mixer.
  menu.ResetGame();
  // The level goes from 3 back to 1. The effects were off in the stored save and were never
  // toggled here, so their return to on comes from the reset alone.
  EXPECT_EQ(SaveData::Instance->Level, 1);
  EXPECT_EQ(menu.MusicImage->sprite()->name, "MusicOn");
  EXPECT_EQ(menu.SFXSImage->sprite()->name, "SFXOn");
  EXPECT_EQ(MixerLevel("MusicVolume"), 0.0f);
  EXPECT_EQ(MixerLevel("SFXVolume"), 0.0f);
}

TEST_F(MainMenuTest, RatingDependsOnTheStore) {
  struct Case {
    Platforms platform;
    std::vector<std::string> calls;
  };
  // Two platforms ask for the review prompt, one opens its store page instead, and the last must
  // make no native call at all.
  const Case cases[] = {
      {Platforms::Google, {"ReviewPrompt"}},
      {Platforms::Apple, {"ReviewPrompt"}},
      {Platforms::Amazon, {"OpenURL https://www.amazon.com/gp/mas/dl/android?p=com.pellixinteractive.ridgelinemtb"}},
      {Platforms::UDP, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumName(c.platform));
    RestartEngine();
    test::RegisterStubScenes();
    KivoSettings::Instance().Platform = c.platform;
    Kivo_MainMenu& menu = Build();
    Frames(1);
    // Marks the end of the record before the press, so that native calls made while the menu was
    // starting aren't taken for the rating's.
    const size_t before = NativeOps().size();
    menu.RateGame();
    const std::vector<std::string> ops = NativeOps();
    EXPECT_EQ(std::vector<std::string>(ops.begin() + static_cast<long>(before), ops.end()), c.calls);
  }
}

TEST_F(MainMenuTest, AnAddressNotFetchedYetIsNotOpened) {
  KivoSettings::Instance().Platform = Platforms::Apple;  // its more-games page is "Not Fetched"
  // This address is filled in but is not a web page, so it tests a second ground for refusal
  // beside the missing one.
  KivoSettings::Instance().SocialMedia_Youtube = "javascript:alert(1)";
  Kivo_MainMenu& menu = Build();
  Frames(1);
  menu.OpenMoreGames();
  menu.Youtube();
  // Searching backwards from position 0 can match only at the start, so a result of 0 means the
  // entry begins with OpenURL. The loop also passes on an empty record; the two log checks below
  // show that both requests were in fact turned down.
  for (const std::string& op : NativeOps()) EXPECT_NE(op.rfind("OpenURL", 0), 0u) << op;
  EXPECT_TRUE(Log::Contains("The more games address is not set (\"Not Fetched\")"));
  EXPECT_TRUE(Log::Contains("Refusing to open the address 'javascript:alert(1)'"));
}

TEST_F(MainMenuTest, SharingNamesTheStoreAndThanksOnlyWhenShared) {
  Kivo_MainMenu& menu = Build();
  Frames(1);
  // The text joins the product name, the store and the message from Build. The test sets no
  // platform, so the store named is the one for the default settings.
  EXPECT_EQ(menu.ShareText(), Application::productName() + " - Google Store \nCome ride!");
  menu.ShareGame();
  ASSERT_TRUE(NativeServices::AnswerDialogue("Shared"));
  // Answering "Shared" closes the share dialogue and opens the thanks, which leaves exactly one
  // open.
  ASSERT_EQ(NativeServices::OpenDialogues().size(), 1u);
  EXPECT_EQ(NativeServices::OpenDialogues().back().title, "Share Successfull");
  EXPECT_EQ(NativeServices::OpenDialogues().back().message, "Thank you for sharing our game.");
  // The thanks have to be answered before the second share, or they would still be open at the
  // last check, which expects no dialogue after "Closed".
  ASSERT_TRUE(NativeServices::AnswerDialogue("Ok"));
  menu.ShareGame();
  ASSERT_TRUE(NativeServices::AnswerDialogue("Closed"));
  EXPECT_TRUE(NativeServices::OpenDialogues().empty());
}

}  // namespace
}  // namespace mtb
