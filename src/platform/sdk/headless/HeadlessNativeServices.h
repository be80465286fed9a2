#pragma once
#include <string>
#include <vector>

#include "platform/sdk/NativeServices.h"

namespace mtb {

// Native services without an operating system: every request is recorded, nothing is shown.
// Dialogues stay open until a test or script answers them by caption (AnswerDialogue); a share
// sheet offers the buttons "Share" and "Cancel".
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
  int registeredTypes() const { return registeredTypes_; }  // bits of the last registration, 0 before
  // Scheduled since the last CancelAllLocalNotifications, oldest first.
  const std::vector<LocalNotification>& pendingNotifications() const { return pending_; }
  const std::vector<std::string>& pendingNotificationIds() const { return pendingIds_; }

  static constexpr const char* kShareCaption = "Share";
  static constexpr const char* kCancelCaption = "Cancel";

 private:
  std::vector<std::string> calls_;
  std::vector<std::string> openedUrls_;
  std::vector<NativeDialogue> shown_;
  std::vector<ShareRequest> shares_;
  OpenDialogueList open_;
  int reviewRequests_ = 0;
  int registeredTypes_ = 0;
  int nextNotification_ = 1;
  std::vector<LocalNotification> pending_;
  std::vector<std::string> pendingIds_;
};

}  // namespace mtb
