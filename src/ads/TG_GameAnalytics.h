#pragma once
#include <string>

#include "ads/AnalyticsInterfaces.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace mtb {

struct Prefab;

// Turns level progress and cross-promotion displays and clicks into analytics SDK events. Attached
// by the mediation controller at the end of its start-up; creates the SDK's own object from the
// template "GameAnalytics/GameAnalytics" under itself and starts the SDK with the keys of the
// SDK's settings (entry 1 on an Apple build, else entry 0).
class TG_GameAnalytics final : public Behaviour,
                               public IAnalyticsBase,
                               public ISceneEvents,
                               public ILevelEvents,
                               public ICrossPromoEvents {
 public:
  const Prefab* AnalyticsTemplate = nullptr;

  void InitializeAnalytics() override;
  void SceneLoadEvent(const std::string& LevelName) override;
  void SceneLoadEvent(const std::string& LevelName, int LevelIndex) override;
  void LevelStartEvent(const std::string& LevelIndex) override;
  void LevelWinEvent(const std::string& LevelIndex) override;
  void LevelFailedEvent(const std::string& LevelIndex) override;
  void CrossPromoAdDisplayed(AdTypes adType, const std::string& ApplicationName) override;
  void CrossPromoAdClicked(AdTypes adType, const std::string& ApplicationName) override;

  // The design event id of a cross-promotion display or click.
  static std::string CrossPromoEventId(const char* prefix, AdTypes adType, const std::string& ApplicationName);

  // The SDK's listen-for-impressions hooks of the analytics and attribution SDKs: unused here.
  static void GameAnalyticsImpressionListener(const std::string&) {}
  static void AttributionImpressionListener(const std::string&) {}
};

}  // namespace mtb
