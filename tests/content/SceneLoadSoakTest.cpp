// A thousand scene changes through the fader, between the game's player selection and gameplay
// scenes: each scene comes back with the same objects, and memory settles instead of growing.
#include <algorithm>
#include <iostream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "content/FaderOverlay.h"
#include "content/RegisterContent.h"
#include "content/kit/GamePlayScene.h"
#include "content/kit/PlayerSelectionScene.h"
#include "kit/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectRegistry.h"
#include "platform/core/SceneManager.h"
#include "screens/fader/FadeSystem.h"
#include "support/EngineTest.h"
#include "support/ResidentMemory.h"

namespace mtb {
namespace {

struct Census {
  size_t objects = 0, components = 0;  // of the active scene
  size_t lasting = 0;                  // objects kept across loads (fader, mediation, advert views)
};

Census Count() {
  const ObjectRegistry& registry = ObjectRegistry::Current();
  const int scene = SceneManager::GetActiveScene().handle;
  Census c;
  for (const GameObject* o : registry.objects())
    if (o) ++(o->sceneHandle() == scene ? c.objects : c.lasting);
  for (const Component* component : registry.components())
    if (component && component->gameObject()->sceneHandle() == scene) ++c.components;
  return c;
}

class SceneLoadSoakTest : public test::EngineTest {};

TEST_F(SceneLoadSoakTest, AThousandFadedSceneChangesLeaveObjectsAndMemoryWhereTheyWere) {
  RegisterAllContent();
  GameManager::Instance();
  const std::string scenes[] = {PlayerSelectionScene::kSceneName, GamePlayScene::kSceneName};
  constexpr int kLoads = 1000, kWarmUp = 20;
  constexpr float kFrame = 1.0f / 30.0f;
  std::map<std::string, Census> first;
  size_t baseline = 0, peak = 0;
  std::map<std::string, size_t> lastingHalfway;
  for (int load = 0; load < kLoads; ++load) {
    const std::string& scene = scenes[load % 2];
    FadeSystem::Instance()->LoadScene(scene);
    Seconds(FaderOverlay::kFadeSeconds * 2 + 0.2f, kFrame);
    ASSERT_EQ(SceneManager::GetActiveScene().name, scene) << "load " << load;
    const Census now = Count();
    auto [it, inserted] = first.emplace(scene, now);
    ASSERT_EQ(now.objects, it->second.objects) << scene << " at load " << load;
    ASSERT_EQ(now.components, it->second.components) << scene << " at load " << load;
    // Lasting objects appear once (an advert view the first time one is shown), then stay put;
    // some come and go with the screen (the banner), so each scene is held to its own count.
    if (load == kLoads / 2 || load == kLoads / 2 + 1) lastingHalfway[scene] = now.lasting;
    if (load > kLoads / 2 + 1) {
      ASSERT_EQ(now.lasting, lastingHalfway[scene]) << scene << " at load " << load;
    }
    if (load == kWarmUp) baseline = test::ResidentBytes();
    if (load >= kWarmUp) peak = std::max(peak, test::ResidentBytes());
  }
  const double growth = baseline ? static_cast<double>(peak) / static_cast<double>(baseline) - 1.0 : 0.0;
  std::cout << "scene load soak: " << kLoads << " faded loads; " << scenes[0] << " " << first[scenes[0]].objects
            << " objects, " << scenes[1] << " " << first[scenes[1]].objects << " objects each time, "
            << lastingHalfway[scenes[0]] << " and " << lastingHalfway[scenes[1]] << " lasting; resident memory "
            << baseline / 1024 << " KiB after " << kWarmUp << " loads, peak " << peak / 1024 << " KiB (+"
            << growth * 100 << "%)\n";
  EXPECT_GT(baseline, 0u);
  EXPECT_LE(growth, 0.02);
}

}  // namespace
}  // namespace mtb
