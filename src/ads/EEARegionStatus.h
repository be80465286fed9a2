/*
 * Defines the three possible answers to whether the player is in the EEA, and pairs each with its
 * name as text.
 */
#pragma once
#include <cstdint>
#include <string_view>
#include <utility>

#include "crosspromo/EnumNames.h"

namespace mtb {

enum class EEARegionStatus : int32_t { Unknown = 0, InEEA = 1, NotInEEA = 2 };

template <>
struct EnumMembers<EEARegionStatus> {
  static constexpr std::pair<EEARegionStatus, std::string_view> list[] = {
      {EEARegionStatus::Unknown, "Unknown"}, {EEARegionStatus::InEEA, "InEEA"}, {EEARegionStatus::NotInEEA, "NotInEEA"}};
};

}  // namespace mtb
