/*
 * Keeps the scheduled notifications, the registered type bits and the id counter in one JSON file,
 * with no copy held in memory. Each query reads the whole file, and each change reads it, edits
 * the resulting Contents and writes it all back, so separate objects on the same path see each
 * other's finished changes. Nothing here locks the file between the read and the write, so changes
 * must not overlap.
 */
#include "platform/sdk/desktop/NotificationFile.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/PersistentData.h"

namespace mtb {
namespace {

using Clock = std::chrono::system_clock;

// Fields are written in the order they are assigned, because ordered_json keeps insertion order.
// FromJson must know the same keys.
nlohmann::ordered_json ToJson(const NotificationFile::Entry& entry) {
  const LocalNotification& n = entry.notification;
  nlohmann::ordered_json json;
  json["id"] = entry.id;
  json["alertBody"] = n.alertBody;
  // The cast drops the fraction: a time 1700000000.9 s after the epoch is stored as 1700000000, so
  // a reloaded fire date can be up to a second earlier than the one passed to Add.
  json["fireDateUnix"] = std::chrono::duration_cast<std::chrono::seconds>(n.fireDate.time_since_epoch()).count();
  json["repeatInterval"] = std::string(RepeatIntervalName(n.repeatInterval));
  json["userInfo"] = n.userInfo;
  json["soundName"] = n.soundName;
  json["hasAction"] = n.hasAction;
  json["alertAction"] = n.alertAction;
  json["title"] = n.title;
  json["tickerText"] = n.tickerText;
  json["largeIcon"] = n.largeIcon;
  return json;
}

// Throws nlohmann's type errors on a member of the wrong kind; the caller turns them into one
// message about the whole file.
NotificationFile::Entry FromJson(const nlohmann::json& json) {
  NotificationFile::Entry entry;
  // Members read with at() are required and throw when missing. Those read with value() further
  // down fall back to a default when missing, but still throw when present with the wrong type.
  entry.id = json.at("id").get<std::string>();
  LocalNotification& n = entry.notification;
  n.alertBody = json.at("alertBody").get<std::string>();
  n.fireDate = Clock::time_point(std::chrono::seconds(json.at("fireDateUnix").get<int64_t>()));
  const auto interval = RepeatIntervalFromName(json.at("repeatInterval").get<std::string>());
  // An unknown name rejects the entry, and through Read's catch the whole file, rather than
  // turning a repeating notification into a one-time one.
  if (!interval) throw std::runtime_error("unknown repeatInterval '" + json.at("repeatInterval").get<std::string>() + "'");
  n.repeatInterval = *interval;
  n.userInfo = json.value("userInfo", std::map<std::string, std::string>{});
  n.soundName = json.value("soundName", std::string());
  n.hasAction = json.value("hasAction", false);
  n.alertAction = json.value("alertAction", std::string());
  n.title = json.value("title", std::string());
  n.tickerText = json.value("tickerText", std::string());
  n.largeIcon = json.value("largeIcon", std::string());
  return entry;
}

}  // namespace

// A missing file is the normal first run and gives the defaults: no types, no entries, nextId 1.
NotificationFile::Contents NotificationFile::Read() const {
  Contents contents;
  if (!FileIO::Exists(file_)) return contents;
  std::string error;
  auto text = FileIO::Read(file_, &error);
  if (!text) {
    Log::Error("Local notifications: cannot read " + file_.string() + ": " + error);
    return contents;
  }
  try {
    const nlohmann::json json = nlohmann::json::parse(*text);
    if (!json.is_object()) throw std::runtime_error("it is not a JSON object");
    contents.registeredTypes = json.value("registeredTypes", 0);
    contents.nextId = json.value("nextId", int64_t{1});
    for (const nlohmann::json& item : json.value("scheduled", nlohmann::json::array()))
      contents.scheduled.push_back(FromJson(item));
    return contents;
  } catch (const std::exception& e) {
    // One bad entry is enough to get here. Moving the file away keeps the next Write from
    // replacing it.
    std::filesystem::path aside = file_;
    aside += ".unreadable";
    std::error_code ec;
    // The error_code overload reports failure through ec instead of throwing out of this handler.
    std::filesystem::rename(file_, aside, ec);
    Log::Error("Local notifications: " + file_.string() + " is not a notification list (" + e.what() +
               "); it was moved to " + aside.string() + " and the game starts a new list");
    // A fresh object, since contents may already hold entries parsed before the bad one. Ids start
    // again at "local-1".
    return Contents{};
  }
}

bool NotificationFile::Write(const Contents& contents) const {
  nlohmann::ordered_json json;
  json["registeredTypes"] = contents.registeredTypes;
  json["nextId"] = contents.nextId;
  // Set explicitly so that an empty list is still written as [].
  json["scheduled"] = nlohmann::ordered_json::array();
  for (const Entry& entry : contents.scheduled) json["scheduled"].push_back(ToJson(entry));
  std::string error;
  if (!FileIO::WriteAtomically(file_, json.dump(2), &error)) {
    Log::Error("Local notifications: cannot write " + file_.string() + ": " + error);
    return false;
  }
  return true;
}

std::vector<NotificationFile::Entry> NotificationFile::Scheduled() const { return Read().scheduled; }

int32_t NotificationFile::RegisteredTypes() const { return Read().registeredTypes; }

std::string NotificationFile::Add(const LocalNotification& notification) {
  Contents contents = Read();
  // The counter is saved with the entry, so ids stay unique across runs: with nextId 2 this entry
  // becomes "local-2" and 3 is stored.
  const std::string id = "local-" + std::to_string(contents.nextId++);
  contents.scheduled.push_back(Entry{id, notification});
  return Write(contents) ? id : std::string();
}

bool NotificationFile::RemoveAll() {
  Contents contents = Read();
  // Only the list is emptied. nextId stays, so a cancelled id isn't handed out again, and the
  // registered types stay too.
  contents.scheduled.clear();
  return Write(contents);
}

bool NotificationFile::RemoveFiredOnce(Clock::time_point now) {
  Contents contents = Read();
  std::erase_if(contents.scheduled, [now](const Entry& e) {
    // With now at 100, one-time entries due at 90 or 100 go, while one due at 101 and an hourly
    // one due at 90 stay.
    return e.notification.repeatInterval == RepeatInterval::NONE && e.notification.fireDate <= now;
  });
  return Write(contents);
}

bool NotificationFile::SetRegisteredTypes(int32_t types) {
  Contents contents = Read();
  contents.registeredTypes = types;
  return Write(contents);
}

std::filesystem::path NotificationFile::DefaultPath() { return PersistentData::Directory() / "notifications.json"; }

}  // namespace mtb
