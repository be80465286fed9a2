#pragma once
#include <cstdint>
#include <vector>

#include "kit/KitEnums.h"
#include "platform/math/Vector2.h"

namespace mtb {

// One payout of a reward line: paid when the share of the level's time limit left, in percent
// and truncated to a whole number, lies within MinMaxTime (x lower, y upper bound, both inclusive).
struct RewardInfo {
  Vector2 MinMaxTime{0, 100};
  int32_t RewardAmount = 0;
};

// One reward line of a level's rewards panel. A later matching condition overrides an earlier.
struct RewardData {
  CurrencyTypes RewardType = CurrencyTypes::Coins;
  std::vector<RewardInfo> RewardConditions;
};

}  // namespace mtb
