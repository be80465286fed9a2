#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "crosspromo/CatalogueAnswers.h"
#include "crosspromo/ProjectSyncRecords.h"
#include "kit/AdPlacements.h"

namespace mtb {

// Readers of the project sync's two answers, as plain functions of the answer text.

struct ProjectSwitchesAnswer {
  AnswerStatus status = AnswerStatus::Ok;
  KivoVariables switches;
  std::string error;
};
// Failure words (all four) refuse it; otherwise it must be one JSON object of switches.
ProjectSwitchesAnswer ReadProjectSwitches(std::string_view body);

struct PlacementsAnswer {
  AnswerStatus status = AnswerStatus::Ok;
  std::vector<AdPlacements> placements;
  std::string error;  // also names a row whose placement or type is not a member
};
// "failed" alone is no failure here; rows naming no member (exact case) reject the whole answer.
PlacementsAnswer ReadPlacements(std::string_view body);

}  // namespace mtb
