#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <optional>
#include <string_view>

namespace mtb {

// How often a local notification fires again after its first time.
enum class RepeatInterval : int32_t { NONE = 0, MINUTE = 1, HOUR = 2, DAY = 3, WEEK = 4, MONTH = 5, YEAR = 6 };

// What a notification may do to get the player's attention; a bit set.
enum class NotificationType : int32_t { Badge = 1, Sound = 2, Alert = 4 };
constexpr NotificationType operator|(NotificationType a, NotificationType b) {
  return static_cast<NotificationType>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}

// A notification the device shows at a set time, while the game is not in front.
struct LocalNotification {
  std::string alertBody;                            // the message shown
  std::chrono::system_clock::time_point fireDate;   // first time it fires (device clock)
  RepeatInterval repeatInterval = RepeatInterval::NONE;
  std::map<std::string, std::string> userInfo;      // handed back when the player opens it
  std::string soundName;                            // a file among the app's sounds
  bool hasAction = false;                           // iOS: shows an action button
  std::string alertAction;                          // iOS: that button's label
  std::string title;                                // Android: the title line
  std::string tickerText;                           // Android: the status-bar text
  std::string largeIcon;                            // Android: a file among the app's pictures

  bool operator==(const LocalNotification&) const = default;
};

// A notification pushed from a server; only its payload reaches the game.
struct RemoteNotification {
  std::string alertBody;
  std::map<std::string, std::string> userInfo;
};

// "NONE", "MINUTE", … as the interval is written in files; nullopt for a name that is none of them.
std::string_view RepeatIntervalName(RepeatInterval interval);
std::optional<RepeatInterval> RepeatIntervalFromName(std::string_view name);

}  // namespace mtb
