/*
 * Keeps a single notification object alive for the run and, when it starts, replaces earlier local
 * notifications with one newly built reminder. Awake settles which copy survives, OnEnable and
 * OnDisable attach and detach the service callbacks, and Start does the scheduling through
 * Reminder. The callbacks only write to the log, so no game state depends on them.
 */
#include "screens/Kivo_NotificationManager.h"

#include <chrono>

#include "platform/core/Log.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Random.h"
#include "platform/sdk/NativeServices.h"

namespace mtb {
namespace {

// A function-local static, built on first use; it is returned by reference so that Awake can
// assign the slot as well as read it.
Ref<Kivo_NotificationManager>& Live() {
  static PerEngine<Ref<Kivo_NotificationManager>> instance;
  return *instance;
}

}  // namespace

Kivo_NotificationManager* Kivo_NotificationManager::Instance() { return Live().Get(); }

void Kivo_NotificationManager::Awake() {
  // A second copy destroys its object and returns at once: the slot must keep pointing at the
  // first copy, and no member may be touched after the destruction.
  if (Kivo_NotificationManager* first = Live().Get(); first && first != this) {
    Object::DestroyImmediate(gameObject());
    return;
  }
  Live() = this;
  Object::DontDestroyOnLoad(gameObject());
}

// Each Add here has a Remove with the same object and method in OnDisable; a new event needs both,
// or its handler stays subscribed after the object is disabled.
void Kivo_NotificationManager::OnEnable() {
  NativeServices::OnDidFinishRegisteringForRemoteNotifications.Add(this, &Kivo_NotificationManager::DidFinishRegistering);
  NativeServices::OnLaunchedWithLocalNotification.Add(this, &Kivo_NotificationManager::LaunchedWithLocal);
  NativeServices::OnLaunchedWithRemoteNotification.Add(this, &Kivo_NotificationManager::LaunchedWithRemote);
  NativeServices::OnReceivedLocalNotification.Add(this, &Kivo_NotificationManager::ReceivedLocal);
  NativeServices::OnReceivedRemoteNotification.Add(this, &Kivo_NotificationManager::ReceivedRemote);
}

void Kivo_NotificationManager::OnDisable() {
  NativeServices::OnDidFinishRegisteringForRemoteNotifications.Remove(this, &Kivo_NotificationManager::DidFinishRegistering);
  NativeServices::OnLaunchedWithLocalNotification.Remove(this, &Kivo_NotificationManager::LaunchedWithLocal);
  NativeServices::OnLaunchedWithRemoteNotification.Remove(this, &Kivo_NotificationManager::LaunchedWithRemote);
  NativeServices::OnReceivedLocalNotification.Remove(this, &Kivo_NotificationManager::ReceivedLocal);
  NativeServices::OnReceivedRemoteNotification.Remove(this, &Kivo_NotificationManager::ReceivedRemote);
}

void Kivo_NotificationManager::Start() {
  // Cancelling comes before the new reminder is scheduled, which it would otherwise remove too,
  // and before the empty-list return, so with no messages no older reminder is left.
  NativeServices::CancelAllLocalNotifications();
  NativeServices::ClearNotifications();
  // Replaces whatever the field held, and has to precede Reminder, which copies it into the
  // notification.
  Interval = RepeatInterval::HOUR;
  NativeServices::RegisterForNotifications(NotificationType::Badge | NotificationType::Sound | NotificationType::Alert);
  if (Messages.empty()) {
    Log::Warning("Kivo_NotificationManager: no messages, so no reminder is scheduled");
    return;
  }
  // The engine's generator, so a seeded headless run picks the same message every time.
  const int index = Random::Range(0, static_cast<int>(Messages.size()));
  // The index is valid only because the empty list has already returned above; with a single
  // message it is 0.
  NativeServices::ScheduleLocalNotification(Reminder(Messages[static_cast<size_t>(index)]));
}

// Only builds the notification from the current fields and the clock; nothing is scheduled until
// the caller passes it on.
LocalNotification Kivo_NotificationManager::Reminder(const std::string& message) const {
  LocalNotification n;
  n.alertBody = message;
  // Hours become seconds: a TimeValue of 24 gives 86400 seconds from now, and 0 gives the present
  // moment. Widening to 64 bits before multiplying avoids the 32-bit overflow that would begin
  // above 596523 hours.
  n.fireDate = std::chrono::system_clock::now() + std::chrono::seconds(static_cast<int64_t>(TimeValue) * 3600);
  n.repeatInterval = Interval;
  n.userInfo = {{"data", "custom data"}};
  n.soundName = kSound;
  n.hasAction = true;
  n.alertAction = "alert action";
  n.title = Title;
  n.tickerText = message;
  n.largeIcon = kLargeIcon;
  return n;
}

// The device token is left unnamed because only the error text is logged; the line is written on
// success as well.
void Kivo_NotificationManager::DidFinishRegistering(const std::string&, const std::string& error) {
  Log::Info("Request to register for remote notification finished. Error = " + error + ".");
}
void Kivo_NotificationManager::LaunchedWithLocal(const LocalNotification&) {
  Log::Info("Application did launch with local notification.");
}
void Kivo_NotificationManager::LaunchedWithRemote(const RemoteNotification&) {
  Log::Info("Application did launch with remote notification.");
}
void Kivo_NotificationManager::ReceivedLocal(const LocalNotification&) {
  Log::Info("Application received local notification.");
}
void Kivo_NotificationManager::ReceivedRemote(const RemoteNotification&) {
  Log::Info("Application received remote notification.");
}

}  // namespace mtb
