/*
 * Turns the raw text of the two project sync answers into typed results. Each reader looks for
 * failure words before it parses, so a refusal sent as plain text ends as Refused, not as
 * Malformed.
 */
#include "crosspromo/ProjectSyncAnswers.h"

#include <nlohmann/json.hpp>

#include "crosspromo/SharedUtils.h"
#include "kit/JsonHelper.h"

namespace mtb {

ProjectSwitchesAnswer ReadProjectSwitches(std::string_view body) {
  ProjectSwitchesAnswer answer;
  if (SharedUtils::HasError_Kivo(body, false)) {
    answer.status = AnswerStatus::Refused;
    return answer;
  }
  // With exceptions switched off by the last argument, bad text gives a discarded value instead of
  // a throw.
  const nlohmann::json parsed = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    answer.status = AnswerStatus::Malformed;
    answer.error = parsed.is_discarded() ? "not valid JSON" : "not a JSON object";
    return answer;
  }
  try {
    // The assignment happens only after the whole conversion succeeds, so a throw leaves the
    // switches at their defaults.
    answer.switches = parsed.get<KivoVariables>();
  } catch (const nlohmann::json::exception& e) {
    answer.status = AnswerStatus::Malformed;
    answer.error = e.what();
  }
  return answer;
}

PlacementsAnswer ReadPlacements(std::string_view body) {
  PlacementsAnswer answer;
  if (SharedUtils::HasError_Kivo(body, true)) {
    answer.status = AnswerStatus::Refused;
    return answer;
  }
  auto rows = JsonHelper::FromJson<AdPlacementsServer>(body, &answer.error);
  if (!rows) {
    answer.status = AnswerStatus::Malformed;
    return answer;
  }
  for (const AdPlacementsServer& row : *rows) {
    const auto name = EnumFromName<PlacementNames>(row.Placement);
    const auto type = EnumFromName<PlacementTypes>(row.PlacementType);
    if (!name || !type) {
      answer.status = AnswerStatus::Malformed;
      answer.error = "row \"" + QuoteAnswer(row.Placement) + "\" / \"" + QuoteAnswer(row.PlacementType) +
                     "\" names no placement or type";
      // Rows before the bad one were already added; clearing them keeps a Malformed answer from
      // carrying half a list.
      answer.placements.clear();
      return answer;
    }
    answer.placements.emplace_back(row.Use != 0, *name, *type);
  }
  return answer;
}

}  // namespace mtb
