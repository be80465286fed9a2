#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sdk/LocalNotification.h"

namespace mtb {

// The desktop's local notifications, kept in one JSON file so they outlive the process:
//   {"registeredTypes": 7, "nextId": 2,
//    "scheduled": [{"id": "local-1", "alertBody": "...", "fireDateUnix": 1700000000,
//                   "repeatInterval": "HOUR", "userInfo": {"data": "custom data"}, "soundName": "...",
//                   "hasAction": true, "alertAction": "...", "title": "...", "tickerText": "...",
//                   "largeIcon": "..."}]}
// fireDateUnix is whole seconds since 1970-01-01 UTC. Every change rewrites the file atomically.
// A file that cannot be read as this form is logged, moved aside to "<file>.unreadable" (so
// nothing is lost) and replaced by an empty one at the next change.
class NotificationFile {
 public:
  struct Entry {
    std::string id;
    LocalNotification notification;
  };

  explicit NotificationFile(std::filesystem::path file) : file_(std::move(file)) {}
  // "notifications.json" in the persistent data directory: the file every backend keeps.
  static std::filesystem::path DefaultPath();

  std::vector<Entry> Scheduled() const;
  int32_t RegisteredTypes() const;
  const std::filesystem::path& path() const { return file_; }

  // Each returns false (logged) when the file could not be written; the old file then stays.
  std::string Add(const LocalNotification& notification);  // "" when not written
  bool RemoveAll();
  // Drops the notifications that have fired and do not repeat: on the desktop a notification
  // that has fired counts as shown.
  bool RemoveFiredOnce(std::chrono::system_clock::time_point now);
  bool SetRegisteredTypes(int32_t types);

 private:
  struct Contents {
    int32_t registeredTypes = 0;
    int64_t nextId = 1;
    std::vector<Entry> scheduled;
  };
  Contents Read() const;
  bool Write(const Contents& contents) const;

  std::filesystem::path file_;
};

}  // namespace mtb
