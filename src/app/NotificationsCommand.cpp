/*
 * Reads the scheduled notifications from the file at its default path and prints them, together
 * with the registered types, as one JSON object or as text lines. Fire dates are absolute Unix
 * seconds in JSON, while the text turns them into seconds from now. It only reads and reports, and
 * returns 0 in both forms, also when nothing is pending.
 */
#include "app/NotificationsCommand.h"

#include <chrono>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/sdk/desktop/NotificationFile.h"

namespace mtb::app {
namespace {

int64_t UnixSeconds(std::chrono::system_clock::time_point at) {
  return std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count();
}

}  // namespace

int RunNotifications(const CommandArgs& args) {
  const NotificationFile file(NotificationFile::DefaultPath());
  const std::vector<NotificationFile::Entry> pending = file.Scheduled();
  if (args.Has("json")) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["registeredTypes"] = file.RegisteredTypes();
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const NotificationFile::Entry& entry : pending) {
      const LocalNotification& n = entry.notification;
      list.push_back({{"message", n.alertBody},
                      {"title", n.title},
                      {"fireDate", UnixSeconds(n.fireDate)},
                      {"repeat", std::string(RepeatIntervalName(n.repeatInterval))},
                      {"sound", n.soundName},
                      {"largeIcon", n.largeIcon},
                      {"tickerText", n.tickerText},
                      {"userInfo", n.userInfo},
                      {"hasAction", n.hasAction},
                      {"alertAction", n.alertAction}});
    }
    json["pending"] = std::move(list);
    // The replace handler puts the Unicode replacement character where a text holds invalid UTF-8;
    // with the default strict handler dump would throw and nothing would be printed.
    std::printf("%s\n", json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
    return 0;
  }
  std::printf("notification file: %s\n", file.path().string().c_str());
  std::printf("registered types: %d\n", file.RegisteredTypes());
  if (pending.empty()) std::printf("no notification pending\n");
  // Taken once before the loop, so all entries are measured from the same moment.
  const int64_t now = UnixSeconds(std::chrono::system_clock::now());
  for (const NotificationFile::Entry& entry : pending) {
    const LocalNotification& n = entry.notification;
    // Negative once the fire date has passed.
    const int64_t in = UnixSeconds(n.fireDate) - now;
    std::printf("%s: \"%s\" (%s), fires in %lld s, then every %s\n", entry.id.c_str(), n.alertBody.c_str(),
                n.title.c_str(), static_cast<long long>(in), std::string(RepeatIntervalName(n.repeatInterval)).c_str());
  }
  return 0;
}

}  // namespace mtb::app
