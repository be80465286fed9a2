#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/sdk/NativeServices.h"
#include "platform/sdk/desktop/NotificationFile.h"

namespace mtb {

class GameObject;

// Native services of the desktop build. Alerts, the share sheet and the review prompt are modal
// panels drawn by our own UI on a top-most canvas ("NativeDialogues", kept across scene loads):
// a dimmed backdrop that stops the pointer, a box with the title, the message and one button per
// caption. Only the front panel takes presses. Notifications are kept in a file under the data
// directory; addresses go to the system's browser through SDL (never a shell).
class DesktopNativeServices final : public NativeServicesBackend {
 public:
  struct Options {
    std::filesystem::path notificationFile;  // empty: "notifications.json" in the data directory
    // Both return false when the system refused; empty: SDL's own calls.
    std::function<bool(const std::string& url)> openUrl;
    std::function<bool(const std::string& text)> copyToClipboard;
    std::string reviewUrl;  // opened by the review panel's "Rate Now" button; empty: none
    std::function<std::chrono::system_clock::time_point()> clock;  // empty: the system clock
  };

  DesktopNativeServices();
  explicit DesktopNativeServices(Options options);
  ~DesktopNativeServices() override;

  void OpenURL(const std::string& url) override;
  void ShowDialogue(NativeDialogue dialogue) override;
  void ShowShareSheet(const ShareRequest& request, std::function<void(bool shared)> completion) override;
  void RequestReview() override;
  std::vector<NativeDialogue> OpenDialogues() const override { return open_.open(); }
  // Presses the front panel's button through the UI, as the player's click would.
  bool AnswerDialogue(const std::string& caption, std::string& error) override;
  void CancelAllLocalNotifications() override;
  void ClearNotifications() override;
  void RegisterForNotifications(NotificationType types) override;
  std::string ScheduleLocalNotification(const LocalNotification& notification) override;

  const NotificationFile& notifications() const { return notifications_; }
  // The panel of an open dialogue, or null.
  GameObject* PanelOf(uint64_t dialogueId) const;

  static constexpr const char* kCanvasName = "NativeDialogues";
  static constexpr const char* kCopyCaption = "Copy";
  static constexpr const char* kCancelCaption = "Cancel";
  static constexpr const char* kRateCaption = "Rate Now";
  static constexpr const char* kNotNowCaption = "Not Now";

 private:
  struct Panel {
    uint64_t id;
    Ref<GameObject> root;
  };

  void Open(NativeDialogue dialogue);
  void Pressed(uint64_t id, const std::string& caption);
  GameObject* DialogueCanvas();
  GameObject* BuildPanel(const NativeDialogue& dialogue);
  void RefreshFront();

  Options options_;
  NotificationFile notifications_;
  OpenDialogueList open_;
  std::vector<Panel> panels_;
  Ref<GameObject> canvas_;
  // Buttons outlive a replaced backend; their handlers check this first.
  std::shared_ptr<DesktopNativeServices*> self_;
};

}  // namespace mtb
