/*
 * Checks the sound controller's prefab in a headless engine: its clips are all set, a second copy
 * does not survive beside the first, and the menu music keeps playing past its own length. The
 * steps build on each other, since the controller found after the first instantiation is the one
 * that later plays.
 */
#include <gtest/gtest.h>

#include "content/KitSoundController.h"
#include "content/RegisterContent.h"
#include "kit/GameManager.h"
#include "kit/Kivo_SFXController.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Resources.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

class KitSoundControllerTest : public test::EngineTest {
 protected:
  static void SetUpTestSuite() { RegisterAllContent(); }
};

TEST_F(KitSoundControllerTest, TheTemplateCarriesEveryClipAndOnlyTheFirstCopyStays) {
  const Prefab* prefab = Resources::LoadPrefab(KitSoundController::kTemplatePath);
  ASSERT_NE(prefab, nullptr);
  Object::Instantiate(*prefab);
  Kivo_SFXController* c = Kivo_SFXController::Instance();
  ASSERT_NE(c, nullptr);
  for (const Ref<AudioClip>* clip : {&c->SplashScreen, &c->MenusMusic, &c->GamePlayMusic, &c->LevelComplete,
                                     &c->LevelFailed, &c->CountDown, &c->ButtonPress, &c->VirtualItemPurchase,
                                     &c->Skid, &c->Checkpoint})
    EXPECT_TRUE(*clip);
  EXPECT_GT(c->MenusMusic->length(), 5.0f);

  // Counted before any frame runs, so the extra copy must already be out of the search when
  // Instantiate returns. The pointer comparison shows that the first copy is the one that stayed.
  Object::Instantiate(*prefab);
  EXPECT_EQ(Object::FindObjectsOfType<Kivo_SFXController>().size(), 1u);
  EXPECT_EQ(Kivo_SFXController::Instance(), c);

  Frames(1);  // the kit initialises and the mixer takes the saved volumes
  EXPECT_TRUE(GameManager::IsSFXControllerAvailable());
  c->PlayMusicLoop(SoundType::MenusMusic);
  // One second more than the clip lasts: a clip played once would have stopped by now, so only a
  // looping source still reports that it is playing.
  Seconds(c->MenusMusic->length() + 1.0f);
  EXPECT_TRUE(c->BGAudioSource->isPlaying()) << "the music loops";
}

}  // namespace
}  // namespace mtb
