#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/sdk/LocalNotification.h"

namespace mtb {

struct RemoteNotification;

// Brings lapsed players back with one local reminder: at every start it cancels the one it
// scheduled before, registers for badge, sound and alert notifications and schedules a message
// picked at random from Messages to fire TimeValue hours later, then hourly. One per run, kept
// across scene loads; a later copy destroys itself.
class Kivo_NotificationManager final : public Behaviour {
 public:
  static Kivo_NotificationManager* Instance();

  int32_t TimeValue = 0;  // hours from start-up to the first firing
  RepeatInterval Interval = RepeatInterval::HOUR;
  std::string Title;      // Android's title line: the product name
  std::vector<std::string> Messages;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  // The notification Start schedules with message `message`.
  LocalNotification Reminder(const std::string& message) const;

  static constexpr const char* kSound = "Notification.mp3";
  static constexpr const char* kLargeIcon = "Icon.png";

 private:
  void DidFinishRegistering(const std::string& deviceToken, const std::string& error);
  void LaunchedWithLocal(const LocalNotification& notification);
  void LaunchedWithRemote(const RemoteNotification& notification);
  void ReceivedLocal(const LocalNotification& notification);
  void ReceivedRemote(const RemoteNotification& notification);
};

}  // namespace mtb
