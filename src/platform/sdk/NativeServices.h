#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/sdk/LocalNotification.h"
#include "platform/sdk/NativeDialogue.h"

namespace mtb {

// What the phone's operating system does for the game outside its own window: alerts, the share
// sheet, the store's review prompt, web and store pages, local notifications. Game code calls
// the static NativeServices; each platform provides a backend behind it. The headless backend
// records every request and lets tests and scripts answer dialogues by button caption.
class NativeServicesBackend {
 public:
  virtual ~NativeServicesBackend() = default;

  // Called only with an address that NativeServices::IsOpenableURL accepted.
  virtual void OpenURL(const std::string& url) = 0;
  // Called only with at least one button and no empty caption; the dialogue's id is set.
  virtual void ShowDialogue(NativeDialogue dialogue) = 0;
  // The share sheet: the completion learns whether the player shared.
  virtual void ShowShareSheet(const ShareRequest& request, std::function<void(bool shared)> completion) = 0;
  virtual void RequestReview() = 0;
  // Open dialogues, oldest first; the last is in front.
  virtual std::vector<NativeDialogue> OpenDialogues() const = 0;
  // Presses the button `caption` of the front dialogue: the dialogue closes, then its completion
  // runs. False, with the reason in `error`, when no dialogue is open or it has no such button.
  virtual bool AnswerDialogue(const std::string& caption, std::string& error) = 0;

  virtual void CancelAllLocalNotifications() = 0;
  virtual void ClearNotifications() = 0;
  virtual void RegisterForNotifications(NotificationType types) = 0;
  // Returns the notification's identifier. Called only with a message to show.
  virtual std::string ScheduleLocalNotification(const LocalNotification& notification) = 0;
};

class HeadlessNativeServices;

class NativeServices {
 public:
  // A single-button alert without completion. False (logged) when the caption is empty.
  static bool ShowAlert(std::string title, std::string message, std::string button);
  // An alert with several buttons; `completion` gets the caption of the one pressed. False
  // (logged, and the completion never runs) without buttons or with an empty caption.
  static bool ShowAlert(std::string title, std::string message, std::vector<std::string> buttons,
                        DialogueCompletion completion);
  static bool ShowShareSheet(ShareRequest request, std::function<void(bool shared)> completion);
  // Asks the store to show its rating prompt; the store decides whether it appears and reports
  // nothing back.
  static void RequestReview();

  // Opens a web or store page in the system's browser or store app. Only http, https and the
  // stores' own schemes (market://, itms-apps://) are passed on, and never through a shell;
  // anything else is refused with a logged warning and false.
  static bool OpenURL(std::string_view url);
  static bool IsOpenableURL(std::string_view url);

  static void CancelAllLocalNotifications();
  // Removes the notifications on display.
  static void ClearNotifications();
  static void RegisterForNotifications(NotificationType types);
  // The notification's identifier, or "" (logged) when it has no message to show.
  static std::string ScheduleLocalNotification(const LocalNotification& notification);

  // What the operating system reports about notifications. Cleared for every new engine.
  static inline Event<const std::string& /*deviceToken*/, const std::string& /*error*/>
      OnDidFinishRegisteringForRemoteNotifications;
  static inline Event<const LocalNotification&> OnLaunchedWithLocalNotification;
  static inline Event<const RemoteNotification&> OnLaunchedWithRemoteNotification;
  static inline Event<const LocalNotification&> OnReceivedLocalNotification;
  static inline Event<const RemoteNotification&> OnReceivedRemoteNotification;

  static std::vector<NativeDialogue> OpenDialogues();
  // Presses a button of the front dialogue by its caption (as a player would); see the backend.
  static bool AnswerDialogue(const std::string& caption, std::string* error = nullptr);

  // The headless backend is used until another is installed, and again after every engine reset.
  static NativeServicesBackend& Backend();
  static void SetBackend(std::unique_ptr<NativeServicesBackend> backend);
  // The headless backend when it is the one in use, else null.
  static HeadlessNativeServices* Headless();
};

}  // namespace mtb
