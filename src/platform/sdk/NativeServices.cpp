/*
 * Checks each request the game makes of the operating system, records the accepted ones in
 * ServiceCalls and passes them to the one installed backend. A request that fails its check is
 * logged and answered with false or an empty identifier before it is recorded, so neither the
 * record nor the backend hears of it. The backend lives in a slot of its own for each engine.
 * Resetting that slot brings back the headless backend and clears the notification events.
 */
#include "platform/sdk/NativeServices.h"

#include <cctype>

#include "platform/core/Log.h"
#include "platform/core/PerEngine.h"
#include "platform/sdk/ServiceCalls.h"
#include "platform/sdk/headless/HeadlessNativeServices.h"

namespace mtb {
namespace {

// Counted in bytes and inclusive: 4096 still passes, 4097 is refused.
constexpr size_t kMaxUrlLength = 4096;
// Entries must be lower case, because the comparison lowers only the address and not the scheme.
constexpr std::string_view kAllowedSchemes[] = {"http://", "https://", "market://", "itms-apps://"};

// The events are static and outlive an engine, so without this the listeners of one run would
// still be called in the next.
void ClearEvents() {
  NativeServices::OnDidFinishRegisteringForRemoteNotifications.Clear();
  NativeServices::OnLaunchedWithLocalNotification.Clear();
  NativeServices::OnLaunchedWithRemoteNotification.Clear();
  NativeServices::OnReceivedLocalNotification.Clear();
  NativeServices::OnReceivedRemoteNotification.Clear();
}

// Returns the slot itself, not a copy, so SetBackend can assign through it. The pointer in it is
// not null on return, which is why callers dereference it unchecked.
std::unique_ptr<NativeServicesBackend>& Installed() {
  // A fresh run starts with a fresh recording, so no test sees another's requests.
  static PerEngine<std::unique_ptr<NativeServicesBackend>> slot([](std::unique_ptr<NativeServicesBackend>& b) {
    b = std::make_unique<HeadlessNativeServices>();
    ClearEvents();
  });
  std::unique_ptr<NativeServicesBackend>& backend = *slot;
  if (!backend) backend = std::make_unique<HeadlessNativeServices>();
  return backend;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  // The size check above keeps text[i] in range. The cast matters because std::tolower is
  // undefined for the negative values a plain char can hold.
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

bool NativeServices::ShowAlert(std::string title, std::string message, std::string button) {
  return ShowAlert(std::move(title), std::move(message), std::vector<std::string>{std::move(button)}, {});
}

bool NativeServices::ShowAlert(std::string title, std::string message, std::vector<std::string> buttons,
                               DialogueCompletion completion) {
  if (buttons.empty()) {
    Log::Warning("The alert '" + title + "' is not shown: it has no button to close it");
    return false;
  }
  // Buttons are answered by caption, and one empty caption refuses the whole alert: {"Yes", ""}
  // shows nothing.
  for (const std::string& caption : buttons)
    if (caption.empty()) {
      Log::Warning("The alert '" + title + "' is not shown: one of its buttons has no caption");
      return false;
    }
  NativeDialogue dialogue;
  // Taken only after the checks, so a refused alert uses up no id.
  dialogue.id = NativeDialogue::NextId();
  dialogue.kind = NativeDialogue::Kind::Alert;
  dialogue.title = std::move(title);
  dialogue.message = std::move(message);
  dialogue.buttons = std::move(buttons);
  dialogue.completion = std::move(completion);
  // Reads dialogue.title because `title` has been moved from, and must come before the next line
  // moves the dialogue away.
  ServiceCalls::Record("native", "Alert", dialogue.title);
  Installed()->ShowDialogue(std::move(dialogue));
  return true;
}

// On false the completion is dropped without being called, so the caller has to act on the return
// value.
bool NativeServices::ShowShareSheet(ShareRequest request, std::function<void(bool shared)> completion) {
  if (request.text.empty() && request.url.empty()) {
    Log::Warning("The share sheet is not shown: there is nothing to share");
    return false;
  }
  // A bad address refuses the whole sheet, even when there is also a text to share.
  if (!request.url.empty() && !IsOpenableURL(request.url)) {
    Log::Warning("The share sheet is not shown: '" + request.url.substr(0, 200) +
                 "' is not a web or store address");
    return false;
  }
  ServiceCalls::Record("native", "Share", request.url.empty() ? request.text : request.text + " " + request.url);
  Installed()->ShowShareSheet(request, std::move(completion));
  return true;
}

void NativeServices::RequestReview() {
  ServiceCalls::Record("native", "ReviewPrompt");
  Installed()->RequestReview();
}

bool NativeServices::IsOpenableURL(std::string_view url) {
  if (url.empty() || url.size() > kMaxUrlLength) return false;
  // Spaces and control characters have no place in an address and could split it in a launcher.
  for (const char c : url) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and be refused
    // as control characters.
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) return false;
  }
  for (std::string_view scheme : kAllowedSchemes)
    if (StartsWithIgnoringCase(url, scheme) && url.size() > scheme.size()) return true;
  return false;
}

bool NativeServices::OpenURL(std::string_view url) {
  if (!IsOpenableURL(url)) {
    Log::Warning("Refusing to open the address '" + std::string(url.substr(0, 200)) +
                 "': only http, https, market and itms-apps addresses are opened");
    return false;
  }
  ServiceCalls::Record("native", "OpenURL", url);
  Installed()->OpenURL(std::string(url));
  return true;
}

void NativeServices::CancelAllLocalNotifications() {
  ServiceCalls::Record("native", "CancelNotifications");
  Installed()->CancelAllLocalNotifications();
}

void NativeServices::ClearNotifications() {
  ServiceCalls::Record("native", "ClearNotifications");
  Installed()->ClearNotifications();
}

void NativeServices::RegisterForNotifications(NotificationType types) {
  // The bit set is recorded as a decimal number: Badge, Sound and Alert together give 1 | 2 | 4 =
  // "7".
  ServiceCalls::Record("native", "RegisterNotifications", std::to_string(static_cast<int>(types)));
  Installed()->RegisterForNotifications(types);
}

std::string NativeServices::ScheduleLocalNotification(const LocalNotification& notification) {
  if (notification.alertBody.empty()) {
    Log::Warning("A local notification without a message is not scheduled");
    return {};
  }
  // Recorded before the backend answers, so the entry shows that scheduling was asked for, not
  // that it succeeded.
  ServiceCalls::Record("native", "ScheduleNotification", notification.alertBody);
  return Installed()->ScheduleLocalNotification(notification);
}

// Returns a copy, which stays valid when dialogues are opened or answered later.
std::vector<NativeDialogue> NativeServices::OpenDialogues() { return Installed()->OpenDialogues(); }

// The backend needs a string to write its reason to, so a local one stands in when `error` is
// null. A given `error` is overwritten on success too.
bool NativeServices::AnswerDialogue(const std::string& caption, std::string* error) {
  std::string why;
  const bool answered = Installed()->AnswerDialogue(caption, why);
  if (error) *error = why;
  return answered;
}

NativeServicesBackend& NativeServices::Backend() { return *Installed(); }

// Null puts the headless backend back. The replaced backend is destroyed here, so references from
// Backend() and pointers from Headless() must not be kept across this call. Listeners on the
// notification events stay.
void NativeServices::SetBackend(std::unique_ptr<NativeServicesBackend> backend) {
  Installed() = backend ? std::move(backend) : std::make_unique<HeadlessNativeServices>();
}

HeadlessNativeServices* NativeServices::Headless() { return dynamic_cast<HeadlessNativeServices*>(Installed().get()); }

}  // namespace mtb
