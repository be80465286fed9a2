/*
 * Records each request as a line of text and stands in for the player's side of a dialogue. Alerts
 * and share sheets go into open_ with their completion and into shown_ without it; AnswerDialogue
 * later takes the front one from open_ and runs that completion. Notification requests go straight
 * to the NotificationFile at the default path, so what they leave there is shared with other runs,
 * while the recorded calls last only as long as this object.
 */
#include "platform/sdk/headless/HeadlessNativeServices.h"

#include "platform/sdk/desktop/NotificationFile.h"

namespace mtb {

void HeadlessNativeServices::OpenURL(const std::string& url) {
  calls_.push_back("OpenURL " + url);
  openedUrls_.push_back(url);
}

void HeadlessNativeServices::ShowDialogue(NativeDialogue dialogue) {
  calls_.push_back("ShowAlert " + dialogue.title);
  NativeDialogue record = dialogue;
  // The history entry drops the callback, so it can't be run from there and whatever it captured
  // isn't kept alive by shown_.
  record.completion = nullptr;
  shown_.push_back(std::move(record));
  open_.Push(std::move(dialogue));
}

// Turns the request into an ordinary two-button dialogue, so AnswerDialogue needs no special case
// for sharing.
void HeadlessNativeServices::ShowShareSheet(const ShareRequest& request, std::function<void(bool shared)> completion) {
  calls_.push_back("ShowShareSheet " + request.text);
  shares_.push_back(request);
  NativeDialogue sheet;
  sheet.id = NativeDialogue::NextId();
  sheet.kind = NativeDialogue::Kind::ShareSheet;
  sheet.title = "Share";
  // Text "Hello" with a URL gives "Hello", a space and the URL; without a URL there is no trailing
  // space.
  sheet.message = request.url.empty() ? request.text : request.text + " " + request.url;
  sheet.buttons = {kShareCaption, kCancelCaption};
  // Maps the pressed caption to the bool the caller expects: "Shared" gives true, "Closed" false.
  // Without a completion the sheet can still be answered and nothing runs.
  if (completion)
    sheet.completion = [completion = std::move(completion)](const std::string& caption) {
      completion(caption == kShareCaption);
    };
  NativeDialogue record = sheet;
  record.completion = nullptr;
  shown_.push_back(std::move(record));
  open_.Push(std::move(sheet));
}

void HeadlessNativeServices::RequestReview() {
  calls_.push_back("RequestReview");
  ++reviewRequests_;
}

bool HeadlessNativeServices::AnswerDialogue(const std::string& caption, std::string& error) {
  std::optional<NativeDialogue> answered = open_.TakeFront(caption, error);
  // A refused answer isn't recorded in calls_; the reason is left to TakeFront through error.
  if (!answered) return false;
  calls_.push_back("AnswerDialogue " + caption);
  // Closed first, so a completion that opens the next dialogue puts it in front.
  if (answered->completion) answered->completion(caption);
  return true;
}

void HeadlessNativeServices::CancelAllLocalNotifications() {
  calls_.push_back("CancelAllLocalNotifications");
  NotificationFile(NotificationFile::DefaultPath()).RemoveAll();
}

void HeadlessNativeServices::ClearNotifications() { calls_.push_back("ClearNotifications"); }

void HeadlessNativeServices::RegisterForNotifications(NotificationType types) {
  calls_.push_back("RegisterForNotifications " + std::to_string(static_cast<int>(types)));
  NotificationFile(NotificationFile::DefaultPath()).SetRegisteredTypes(static_cast<int32_t>(types));
}

std::string HeadlessNativeServices::ScheduleLocalNotification(const LocalNotification& notification) {
  // Added before the call is recorded, because the line contains the new id. If the file can't be
  // written the id is empty, and so is the end of the line.
  const std::string id = NotificationFile(NotificationFile::DefaultPath()).Add(notification);
  calls_.push_back("ScheduleLocalNotification " + id);
  return id;
}

int HeadlessNativeServices::registeredTypes() const {
  // Read from the file, so it can report a registration made by an earlier run.
  return NotificationFile(NotificationFile::DefaultPath()).RegisteredTypes();
}

std::vector<LocalNotification> HeadlessNativeServices::pendingNotifications() const {
  std::vector<LocalNotification> pending;
  for (const NotificationFile::Entry& entry : NotificationFile(NotificationFile::DefaultPath()).Scheduled())
    pending.push_back(entry.notification);
  return pending;
}

std::vector<std::string> HeadlessNativeServices::pendingNotificationIds() const {
  std::vector<std::string> ids;
  for (const NotificationFile::Entry& entry : NotificationFile(NotificationFile::DefaultPath()).Scheduled())
    ids.push_back(entry.id);
  return ids;
}

}  // namespace mtb
