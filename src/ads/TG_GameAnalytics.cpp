/*
 * Sends scene, level and cross-promotion events to AnalyticsService and logs a message for each
 * through SharedUtils. InitializeAnalytics comes first, as it creates the SDK's object and hands
 * over the keys. Scene and level methods become progression events told apart by their status,
 * while displays and clicks become design events whose id CrossPromoEventId builds.
 */
#include "ads/TG_GameAnalytics.h"

#include "ads/TGSettings.h"
#include "crosspromo/SharedUtils.h"
#include "platform/core/Resources.h"
#include "platform/sdk/AnalyticsService.h"
#include "platform/sdk/AnalyticsSettings.h"

namespace mtb {

void TG_GameAnalytics::InitializeAnalytics() {
  SharedUtils::ShowMessage_TG("Setting up GameAnalytics !");
  // A missing template is logged and start-up goes on, so the SDK is still given its keys.
  AnalyticsTemplate = Resources::LoadPrefab(AnalyticsService::kTemplatePath);
  if (AnalyticsTemplate) Object::Instantiate(*AnalyticsTemplate, transform());
  else SharedUtils::ShowError_TG(std::string("Analytics template missing: ") + AnalyticsService::kTemplatePath);
  const AnalyticsSettings& settings = AnalyticsSettings::Instance();
  const size_t entry = TGSettings::GetPlatform() == Platforms::Apple ? 1 : 0;
  // The bounds check covers a settings table with too few entries: on Apple with one entry, 1 < 1
  // is false and default-constructed keys are used instead of reading past the end.
  const AnalyticsSettings::PlatformKeys keys =
      entry < settings.platforms.size() ? settings.platforms[entry] : AnalyticsSettings::PlatformKeys{};
  AnalyticsService::Initialize(keys.gameKey, keys.secretKey);
}

void TG_GameAnalytics::SceneLoadEvent(const std::string& LevelName) {
  AnalyticsService::AddProgressionEvent(ProgressionStatus::Start, LevelName);
  SharedUtils::ShowMessage_TG("GameAnalytics: Scene Started -> Scene Name : " + LevelName);
}

// The index travels as a second progression part after the name, so level 3 of a scene is sent as
// the name followed by "3".
void TG_GameAnalytics::SceneLoadEvent(const std::string& LevelName, int LevelIndex) {
  const std::string index = std::to_string(LevelIndex);
  AnalyticsService::AddProgressionEvent(ProgressionStatus::Start, LevelName, index);
  SharedUtils::ShowMessage_TG("GameAnalytics: Scene Started -> Scene Name : " + LevelName + " | Level : " + index);
}

// Shares the Start status with the scene events; here the level index takes the first progression
// part, where those put the scene name.
void TG_GameAnalytics::LevelStartEvent(const std::string& LevelIndex) {
  AnalyticsService::AddProgressionEvent(ProgressionStatus::Start, LevelIndex);
  SharedUtils::ShowMessage_TG("GameAnalytics: Level Start -> Level : " + LevelIndex);
}

void TG_GameAnalytics::LevelWinEvent(const std::string& LevelIndex) {
  AnalyticsService::AddProgressionEvent(ProgressionStatus::Complete, LevelIndex);
  SharedUtils::ShowMessage_TG("GameAnalytics: Level Win -> Level : " + LevelIndex);
}

void TG_GameAnalytics::LevelFailedEvent(const std::string& LevelIndex) {
  AnalyticsService::AddProgressionEvent(ProgressionStatus::Fail, LevelIndex);
  SharedUtils::ShowMessage_TG("GameAnalytics: Level Fail -> Level : " + LevelIndex);
}

// The prefix must bring its own trailing colon, since separators are added only after the platform
// and the advert type. "PellixAds:Clicked:" thus gives "PellixAds:Clicked:" + platform + ":" +
// type + ":" + application name.
std::string TG_GameAnalytics::CrossPromoEventId(const char* prefix, AdTypes adType, const std::string& ApplicationName) {
  return prefix + EnumName(SharedUtils::Platform) + ":" + EnumName(adType) + ":" + ApplicationName;
}

void TG_GameAnalytics::CrossPromoAdDisplayed(AdTypes adType, const std::string& ApplicationName) {
  AnalyticsService::AddDesignEvent(CrossPromoEventId("PellixAds:Displayed:", adType, ApplicationName));
  SharedUtils::ShowMessage_TG("GameAnalytics: PellixAds [" + EnumName(adType) + "] : Displayed -> Application Name : " +
                              ApplicationName + " Platform: " + EnumName(SharedUtils::Platform));
}

void TG_GameAnalytics::CrossPromoAdClicked(AdTypes adType, const std::string& ApplicationName) {
  AnalyticsService::AddDesignEvent(CrossPromoEventId("PellixAds:Clicked:", adType, ApplicationName));
  SharedUtils::ShowMessage_TG("GameAnalytics: PellixAds [" + EnumName(adType) + "] : Clicked -> Application Name : " +
                              ApplicationName + " Platform: " + EnumName(SharedUtils::Platform));
}

}  // namespace mtb
