/*
 * Splits analytics reporting into four pure interfaces, for start-up, scene loads, level progress
 * and cross-promotion, so that a caller can hold just the part it reports to, and the virtual
 * destructors allow deletion through that part.
 */
#pragma once
#include <string>

#include "crosspromo/SharedEnums.h"

namespace mtb {

// The monetization package's analytics interfaces, implemented by TG_GameAnalytics.
class IAnalyticsBase {
 public:
  virtual ~IAnalyticsBase() = default;
  virtual void InitializeAnalytics() = 0;
};

class ISceneEvents {
 public:
  virtual ~ISceneEvents() = default;
  virtual void SceneLoadEvent(const std::string& LevelName) = 0;
  virtual void SceneLoadEvent(const std::string& LevelName, int LevelIndex) = 0;
};

class ILevelEvents {
 public:
  virtual ~ILevelEvents() = default;
  // Levels travel as text here, unlike the scene event's int, so a caller with a number converts
  // it first.
  virtual void LevelStartEvent(const std::string& LevelIndex) = 0;
  virtual void LevelWinEvent(const std::string& LevelIndex) = 0;
  virtual void LevelFailedEvent(const std::string& LevelIndex) = 0;
};

class ICrossPromoEvents {
 public:
  virtual ~ICrossPromoEvents() = default;
  virtual void CrossPromoAdDisplayed(AdTypes adType, const std::string& ApplicationName) = 0;
  virtual void CrossPromoAdClicked(AdTypes adType, const std::string& ApplicationName) = 0;
};

}  // namespace mtb
