/*
 * Runs the sound controller and the settings panel through real frames and checks what the audio
 * sources, mixer parameters and save record hold afterwards. The scene tests load menu scenes
 * whose MenuScreen asks for the music in Start; the others that need a controller build it
 * directly and run one frame, so that its Start is over before they read anything. Volumes travel
 * from SaveData through the controller into the mixer, and from the sliders through the panel into
 * the mixer, reaching the record and the file only on saving.
 */
#include <string>

#include <gtest/gtest.h>

#include "KitFixtures.h"
#include "kit/GameManager.h"
#include "kit/Kivo_GameSettings.h"
#include "kit/Kivo_SFXController.h"
#include "kit/Kivo_SaveSystem.h"
#include "kit/SaveData.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/Behaviour.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/storage/FileIO.h"
#include "platform/ui/Slider.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

// The sound controller as a scene authors it (two sources into the default mixer's groups), with
// race music and effects long enough to be heard still playing.
Kivo_SFXController* BuildController() {
  BuildBatch batch;
  Kivo_SFXController* c = test::AddSoundController();
  c->GamePlayMusic = ClipSynth::DefaultMusicLoop("Race", 8.0f);
  c->ButtonPress = ClipSynth::Tone("Button", 880.0f, 0.3f);
  c->CountDown = ClipSynth::Tone("Count", 440.0f, 0.2f);
  // The two volumes differ from each other and from 1.0, so an expected number shows which of them
  // was applied.
  c->MenusMusicVolume = 0.8f;
  c->GamePlayVolume = 0.4f;
  return c;
}

// A menu screen asks for the menu music before its first frame.
class MenuScreen : public Behaviour {
 public:
  void Start() override {
    // The check comes first because a scene may run without a controller, and Instance() is
    // dereferenced at once.
    if (GameManager::IsSFXControllerAvailable()) Kivo_SFXController::Instance()->PlayMusicLoop(SoundType::MenusMusic);
  }
};

void BuildMenuScene() {
  BuildController();  // every menu scene carries one; only the first of the run stays
  GameObject::Create("Menu")->AddComponent<MenuScreen>();
}

class SoundControllerTest : public test::EngineTest {
 protected:
  static void SetUpTestSuite() {
    // All three names build the same content, so each load brings a further controller that
    // competes with the surviving one.
    for (const char* name : {"SoundMainMenu", "SoundLevelSelection", "SoundPlayerSelection"})
      SceneManager::Register(name, BuildMenuScene);
  }
  // Runs two frames after the load, so that MenuScreen::Start has asked for its music before the
  // test looks.
  void LoadAndStart(const char* scene) {
    SceneManager::LoadScene(scene);
    Frames(2);
  }
  // Returns the mixer's current value in decibels. A parameter that cannot be read fails the test
  // but does not stop it, hence the defined start value.
  float Level(const char* parameter) {
    float db = 0;
    EXPECT_TRUE(Kivo_SFXController::Instance()->SoundMixer->GetFloat(parameter, db));
    return db;
  }
};

// The second scene builds a controller of its own. The equal pointer shows that the survivor is
// the first one, and the count of 1 that the copy is gone.
TEST_F(SoundControllerTest, TheFirstControllerSurvivesScenesAndCopiesRemoveThemselves) {
  LoadAndStart("SoundMainMenu");
  Kivo_SFXController* first = Kivo_SFXController::Instance();
  ASSERT_NE(first, nullptr);
  LoadAndStart("SoundLevelSelection");
  EXPECT_EQ(Kivo_SFXController::Instance(), first);
  EXPECT_EQ(Object::FindObjectsOfType<Kivo_SFXController>().size(), 1u);
}

TEST_F(SoundControllerTest, MenuMusicPlaysOnAcrossMenuScenesAndRestartsAfterAStop) {
  LoadAndStart("SoundMainMenu");
  Kivo_SFXController* c = Kivo_SFXController::Instance();
  AudioSource* music = c->BGAudioSource;
  EXPECT_TRUE(c->Initialized);
  EXPECT_EQ(music->clip(), c->MenusMusic.Get());
  EXPECT_FLOAT_EQ(music->volume(), 0.8f);
  // A full second passes before the screens change. A restart by either later load would leave the
  // time near zero, as only a few frames follow.
  Seconds(1.0f);
  LoadAndStart("SoundLevelSelection");
  LoadAndStart("SoundPlayerSelection");
  EXPECT_TRUE(music->isPlaying());
  EXPECT_GT(music->time(), 1.0f) << "not restarted by the later screens";

  // Stopping also clears Initialized. While it was set, requests from later screens left the loop
  // running; now the next menu screen's request starts it again.
  c->StopMusicLoop();  // a level's end
  EXPECT_FALSE(c->Initialized);
  EXPECT_FALSE(music->isPlaying());
  LoadAndStart("SoundMainMenu");
  EXPECT_TRUE(music->isPlaying());
  EXPECT_LT(music->time(), 0.1f) << "from the beginning again";
}

TEST_F(SoundControllerTest, ANewEffectCutsThePlayingOneAndOneShotsEnd) {
  Kivo_SFXController* c = BuildController();
  Frames(1);
  AudioSource* effects = c->SFXAudioSource;
  c->PlaySingleSFX(SoundType::ButtonPressed);
  // The button clip lasts 0.3 s, so it is still sounding here and the next effect really has
  // something to cut.
  Frames(6);
  ASSERT_TRUE(effects->isPlaying());
  c->PlaySingleSFX(SoundType::CountDown);
  EXPECT_EQ(effects->clip(), c->CountDown.Get());
  EXPECT_LT(effects->time(), 0.01f);
  Seconds(0.3f);
  EXPECT_FALSE(effects->isPlaying()) << "a 0.2 s effect is over";

  c->PlaySingleSFX(SoundType::MenusMusic);  // no clip of its own: the source replays what it holds
  EXPECT_EQ(effects->clip(), c->CountDown.Get());
  EXPECT_TRUE(effects->isPlaying());
  c->PlaySingleSFX(SoundType::Skid);  // no skid clip authored: nothing sounds
  EXPECT_FALSE(effects->isPlaying());
}

TEST_F(SoundControllerTest, TheCrossFadeRunsOnRealTimeWhileTheGameIsStopped) {
  Kivo_SFXController* c = BuildController();
  Frames(1);
  c->PlayMusicLoop(SoundType::MenusMusic);
  AudioSource* music = c->BGAudioSource;
  // With the scale at 0 game time stands still, so a fade that advances can only be using real
  // time.
  Time::SetTimeScale(0.0f);
  const float gameTime = Time::time();

  c->CrossFadeMusicLoop(SoundType::GamePlayMusic);
  EXPECT_FALSE(c->Initialized);
  Seconds(0.25f);
  EXPECT_EQ(music->clip(), c->MenusMusic.Get());
  // Worked out: 1.0 + (0.4 - 1.0) * 0.5 = 0.7. The tolerance of 0.05 absorbs the length of a
  // frame.
  EXPECT_NEAR(music->volume(), 1.0f + (0.4f - 1.0f) * 0.5f, 0.05f) << "half way from 1.0 towards GamePlayVolume";
  // Now 0.55 s in: the clip has been switched and the rise towards 0.4 has just begun. The further
  // 0.6 s below outlasts that rise.
  Seconds(0.3f);
  EXPECT_EQ(music->clip(), c->GamePlayMusic.Get()) << "switched after about SoundFadeDuration";
  EXPECT_TRUE(music->isPlaying());
  EXPECT_LT(music->volume(), 0.15f) << "the new clip rises from 0";
  Seconds(0.6f);
  EXPECT_NEAR(music->volume(), 0.4f, 1e-4f);
  EXPECT_EQ(Time::time(), gameTime) << "no game time passed";
}

TEST_F(SoundControllerTest, TheMixerStartsFromTheSavedVolumes) {
  // The record has to exist before the first frame, because the controller applies it in Start.
  SaveData::Instance = std::make_shared<SaveData>();
  SaveData::Instance->MusicVolume = -20.0f;
  SaveData::Instance->SFXVolume = -5.0f;
  BuildController();
  Frames(1);  // Start: the kit initialises, the controller applies the record
  EXPECT_FLOAT_EQ(Level("MusicVolume"), -20.0f);
  EXPECT_FLOAT_EQ(Level("SFXVolume"), -5.0f);
  EXPECT_TRUE(GameManager::Instance().OnGameInitialized.IsEmpty());
}

TEST_F(SoundControllerTest, TheSettingsPanelPreviewsSavesAndDiscards) {
  SaveData::Instance = std::make_shared<SaveData>();
  SaveData::Instance->MusicVolume = -20.0f;
  SaveData::Instance->SFXVolume = 1.0f;  // the default, above what the sliders reach
  BuildController();
  Frames(1);

  Kivo_GameSettings* panel = nullptr;
  {
    BuildBatch batch;
    GameObject* object = GameObject::Create("SettingsScreen");
    // Inactive before the component is added, so the panel does not read the record until both
    // sliders are assigned and it is shown.
    object->SetActive(false);
    panel = object->AddComponent<Kivo_GameSettings>();
    for (Ref<Slider>* slot : {&panel->MusicSlider, &panel->SFXSlider}) {
      auto* slider = GameObject::Create("Slider", object->transform())->AddComponent<Slider>();
      slider->SetMinValue(-60.0f);
      slider->SetMaxValue(0.0f);
      *slot = slider;
    }
    // These listeners are the preview path: a moved slider calls the panel, which sets the mixer
    // and leaves the record alone.
    panel->MusicSlider->onValueChanged().AddPersistentListener([panel](float) { panel->SetMusicVolume(); });
    panel->SFXSlider->onValueChanged().AddPersistentListener([panel](float) { panel->SetSFXVolume(); });
  }
  panel->gameObject()->SetActive(true);  // shown: the sliders read the record
  EXPECT_FLOAT_EQ(panel->MusicSlider->value(), -20.0f);
  EXPECT_FLOAT_EQ(panel->SFXSlider->value(), 0.0f) << "clamped into the slider's range";

  panel->MusicSlider->SetValue(-50.0f);
  EXPECT_FLOAT_EQ(Level("MusicVolume"), -50.0f) << "heard at once";
  EXPECT_FLOAT_EQ(SaveData::Instance->MusicVolume, -20.0f) << "not saved";

  panel->DiscardSettings();
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(panel->MusicSlider->value(), -20.0f);
  EXPECT_FLOAT_EQ(Level("MusicVolume"), -20.0f);
  // The slider shows 0.0 but the mixer gets 1.0, so discarding applies the record and not the
  // clamped slider.
  EXPECT_FLOAT_EQ(Level("SFXVolume"), 1.0f) << "the mixer is back at the saved values";
  // Either no file exists or it lacks the previewed value. The existence test also guards the
  // dereference of the read result.
  EXPECT_FALSE(FileIO::Exists(Kivo_SaveSystem::GetSavePath()) &&
               FileIO::Read(Kivo_SaveSystem::GetSavePath())->find("-50") != std::string::npos);

  panel->gameObject()->SetActive(true);
  panel->MusicSlider->SetValue(-35.0f);
  panel->SaveSettings();
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(SaveData::Instance->MusicVolume, -35.0f);
  // A new record replaces the one in memory, so -35 can only come from the file.
  SaveData::Instance = std::make_shared<SaveData>();
  EXPECT_EQ(Kivo_SaveSystem::LoadProgress(), SaveLoadStatus::Loaded);
  EXPECT_FLOAT_EQ(SaveData::Instance->MusicVolume, -35.0f);
}

TEST_F(SoundControllerTest, WithoutAControllerTheGameRunsSilently) {
  EXPECT_FALSE(GameManager::IsSFXControllerAvailable());
  // This panel has no sliders assigned either; previewing must pass quietly and discarding must
  // still close it.
  auto* panel = GameObject::Create("SettingsScreen")->AddComponent<Kivo_GameSettings>();
  panel->SetMusicVolume();
  panel->DiscardSettings();
  EXPECT_FALSE(panel->gameObject()->activeSelf());
}

}  // namespace
}  // namespace mtb
