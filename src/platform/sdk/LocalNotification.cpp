/*
 * Turns a repeat interval into its name and back, with one switch as the table for both
 * directions: the reverse lookup tries the intervals in turn until a name matches exactly, case
 * included.
 */
#include "platform/sdk/LocalNotification.h"

namespace mtb {

std::string_view RepeatIntervalName(RepeatInterval interval) {
  switch (interval) {
    case RepeatInterval::NONE: return "NONE";
    case RepeatInterval::MINUTE: return "MINUTE";
    case RepeatInterval::HOUR: return "HOUR";
    case RepeatInterval::DAY: return "DAY";
    case RepeatInterval::WEEK: return "WEEK";
    case RepeatInterval::MONTH: return "MONTH";
    case RepeatInterval::YEAR: return "YEAR";
  }
  // Reached only by a value outside the enum, such as one cast from 9.
  return "NONE";
}

std::optional<RepeatInterval> RepeatIntervalFromName(std::string_view name) {
  // Relies on the values running from 0 to YEAR without gaps; an interval added after YEAR needs
  // this bound moved.
  for (int32_t i = 0; i <= static_cast<int32_t>(RepeatInterval::YEAR); ++i) {
    const auto interval = static_cast<RepeatInterval>(i);
    if (RepeatIntervalName(interval) == name) return interval;
  }
  return std::nullopt;
}

}  // namespace mtb
