#pragma once
#include <string>
#include <vector>

#include "platform/sdk/NativeServices.h"

namespace mtb {

// Native services without an operating system: every request is recorded, nothing is shown.
// Dialogues stay open until a test or script answers them by caption (AnswerDialogue); a share
// sheet is answered "Shared" or "Closed". Pending notifications are kept in the data directory's
// notification file, as on the desktop, so a later run (and `mtb notifications`) sees them.
class HeadlessNativeServices final : public NativeServicesBackend {
 public:
  void OpenURL(const std::string& url) override;
  void ShowDialogue(NativeDialogue dialogue) override;
  void ShowShareSheet(const ShareRequest& request, std::function<void(bool shared)> completion) override;
  void RequestReview() override;
  std::vector<NativeDialogue> OpenDialogues() const override { return open_.open(); }
  bool AnswerDialogue(const std::string& caption, std::string& error) override;
  void CancelAllLocalNotifications() override;
  void ClearNotifications() override;
  void RegisterForNotifications(NotificationType types) override;
  std::string ScheduleLocalNotification(const LocalNotification& notification) override;

  // Every request in order, one line each: "OpenURL <url>", "ShowAlert <title>",
  // "ShowShareSheet <text>", "RequestReview", "AnswerDialogue <caption>",
  // "CancelAllLocalNotifications", "ClearNotifications", "RegisterForNotifications <bits>",
  // "ScheduleLocalNotification <id>".
  const std::vector<std::string>& calls() const { return calls_; }
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }
  // Every dialogue shown, open or answered (without their completions).
  const std::vector<NativeDialogue>& shownDialogues() const { return shown_; }
  const std::vector<ShareRequest>& shares() const { return shares_; }
  int reviewRequests() const { return reviewRequests_; }
  int registeredTypes() const;  // bits of the last registration, 0 before
  // Scheduled since the last CancelAllLocalNotifications, oldest first (fire dates in whole seconds).
  std::vector<LocalNotification> pendingNotifications() const;
  std::vector<std::string> pendingNotificationIds() const;

  static constexpr const char* kShareCaption = "Shared";
  static constexpr const char* kCancelCaption = "Closed";

 private:
  std::vector<std::string> calls_;
  std::vector<std::string> openedUrls_;
  std::vector<NativeDialogue> shown_;
  std::vector<ShareRequest> shares_;
  OpenDialogueList open_;
  int reviewRequests_ = 0;
};

}  // namespace mtb
