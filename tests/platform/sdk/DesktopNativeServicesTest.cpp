/*
 * Runs the desktop backend through the public NativeServices calls, with the operating system
 * replaced by lambdas that record what they are given and by a clock that stands still. Dialogues
 * become panels in the scene, so a test can answer one by pressing its button or by passing a
 * caption to AnswerDialogue. The notification tests go through a file in the test's data
 * directory, and installing a second backend plays the part of the next start of the game. Install
 * has to run before a test body uses the desktop pointer, which SetUp takes care of.
 */
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/sdk/NativeServices.h"
#include "platform/sdk/desktop/DesktopNativeServices.h"
#include "platform/storage/FileIO.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

using Clock = std::chrono::system_clock;

class DesktopNativeServicesTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Install();
  }
  // Called again in the middle of a test, it swaps in a newly built backend, while the recordings
  // and the clock stay with the fixture. What the new backend knows about notifications must then
  // have come from the file.
  void Install() {
    DesktopNativeServices::Options options;
    options.openUrl = [this](const std::string& url) {
      opened.push_back(url);
      return true;
    };
    options.copyToClipboard = [this](const std::string& text) {
      copied.push_back(text);
      return true;
    };
    options.reviewUrl = "market://details?id=com.example";
    options.clock = [this] { return now; };
    auto backend = std::make_unique<DesktopNativeServices>(options);
    // The raw pointer is taken before the move, because the backend belongs to NativeServices from
    // the next line on. Each Install points desktop at the new one.
    desktop = backend.get();
    NativeServices::SetBackend(std::move(backend));
  }
  // The last open dialogue is the front one. At least one must be open, since back() on an empty
  // list is undefined.
  GameObject* FrontPanel() { return desktop->PanelOf(NativeServices::OpenDialogues().back().id); }
  GameObject* ButtonOf(GameObject* panel, const std::string& caption) {
    Transform* t = panel->transform()->Find("Box/" + caption);
    return t ? t->gameObject() : nullptr;
  }
  std::string TextOf(GameObject* panel, const std::string& path) {
    return panel->transform()->Find(path)->gameObject()->GetComponent<Text>()->text();
  }

  DesktopNativeServices* desktop = nullptr;
  std::vector<std::string> opened;
  std::vector<std::string> copied;
  // A fixed moment, so a fire date one day ahead or one minute back falls on a known side of the
  // clock.
  Clock::time_point now = Clock::time_point(std::chrono::seconds(1'700'000'000));
};

TEST_F(DesktopNativeServicesTest, AnAlertIsAModalPanelOnTheTopMostCanvas) {
  std::vector<std::string> pressed;
  NativeServices::ShowAlert("Confirm your purchase", "Do you want to buy it?", {"Purchase", "Cancel"},
                            [&](const std::string& caption) { pressed.push_back(caption); });
  GameObject* panel = FrontPanel();
  ASSERT_NE(panel, nullptr);
  GameObject* canvas = GameObject::Find(DesktopNativeServices::kCanvasName);
  ASSERT_NE(canvas, nullptr);
  EXPECT_GT(canvas->GetComponent<Canvas>()->sortingOrder, 1000);
  EXPECT_EQ(TextOf(panel, "Box/Title"), "Confirm your purchase");
  EXPECT_EQ(TextOf(panel, "Box/Message"), "Do you want to buy it?");
  EXPECT_EQ(TextOf(panel, "Box/Purchase/Label"), "Purchase");

  // The press runs the completion, hides the panel and closes the dialogue before it returns; the
  // panel object itself is gone after the next frame.
  ASSERT_TRUE(EventSystem::Press(ButtonOf(panel, "Purchase")));
  EXPECT_EQ(pressed, std::vector<std::string>{"Purchase"});
  EXPECT_FALSE(panel->activeInHierarchy());
  EXPECT_TRUE(NativeServices::OpenDialogues().empty());
  Frames(1);
  EXPECT_EQ(GameObject::Find("Dialogue"), nullptr);
}

TEST_F(DesktopNativeServicesTest, OnlyTheFrontPanelTakesPressesAndAnswersGoThroughTheButtons) {
  std::vector<std::string> pressed;
  NativeServices::ShowAlert("Behind", "", {"Ok"}, [&](const std::string& c) { pressed.push_back("behind " + c); });
  GameObject* behind = FrontPanel();
  NativeServices::ShowAlert("Front", "", {"Yes", "No"}, [&](const std::string& c) { pressed.push_back("front " + c); });
  EventSystem::Press(ButtonOf(behind, "Ok"));
  EXPECT_TRUE(pressed.empty()) << "the panel behind waits under the front one";

  std::string error;
  // Answers go to the front dialogue, whose buttons are Yes and No, so Ok is refused although the
  // one behind has it. Once No closes the front, the same caption finds its button.
  EXPECT_FALSE(NativeServices::AnswerDialogue("Ok", &error));
  EXPECT_NE(error.find("has no button \"Ok\""), std::string::npos);
  EXPECT_TRUE(NativeServices::AnswerDialogue("No"));
  EXPECT_TRUE(NativeServices::AnswerDialogue("Ok"));
  EXPECT_EQ(pressed, (std::vector<std::string>{"front No", "behind Ok"}));
}

TEST_F(DesktopNativeServicesTest, AddressesGoToTheSystemOnlyWhenSafe) {
  EXPECT_TRUE(NativeServices::OpenURL("https://example.com/page"));
  EXPECT_FALSE(NativeServices::OpenURL("file:///etc/passwd"));
  EXPECT_FALSE(NativeServices::OpenURL("https://a.com/`reboot`\n"));
  // The list holds one entry, so the two refused addresses did not reach the openUrl callback.
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/page"});

  NativeServices::RequestReview();
  // A review request first asks in a dialogue; its rate button is what sends reviewUrl to the same
  // recording callback.
  EXPECT_TRUE(NativeServices::AnswerDialogue(DesktopNativeServices::kRateCaption));
  EXPECT_EQ(opened.back(), "market://details?id=com.example");
}

TEST_F(DesktopNativeServicesTest, SharingCopiesTheTextToTheClipboard) {
  std::vector<bool> results;
  NativeServices::ShowShareSheet({"Beat my time!", "https://example.com"}, [&](bool shared) { results.push_back(shared); });
  EXPECT_TRUE(NativeServices::AnswerDialogue(DesktopNativeServices::kCopyCaption));
  NativeServices::ShowShareSheet({"Not this", ""}, [&](bool shared) { results.push_back(shared); });
  EXPECT_TRUE(NativeServices::AnswerDialogue(DesktopNativeServices::kCancelCaption));
  // Text and address are joined by one space. The cancelled sheet adds no second entry, yet its
  // completion still runs, with false.
  EXPECT_EQ(copied, std::vector<std::string>{"Beat my time! https://example.com"});
  EXPECT_EQ(results, (std::vector<bool>{true, false}));
}

TEST_F(DesktopNativeServicesTest, NotificationsAreKeptInAFileAcrossRuns) {
  // Many fields are filled in, so that the equality check after the reload shows it if the file
  // drops one of them.
  LocalNotification reminder;
  reminder.alertBody = "Come back and ride";
  reminder.fireDate = now + std::chrono::hours(24);
  reminder.repeatInterval = RepeatInterval::HOUR;
  reminder.userInfo = {{"data", "custom data"}};
  reminder.soundName = "Notification.mp3";
  reminder.hasAction = true;
  reminder.alertAction = "alert action";
  reminder.title = "Ridgeline";
  reminder.tickerText = "Come back and ride";
  reminder.largeIcon = "Icon.png";
  LocalNotification once = reminder;
  once.alertBody = "Once";
  once.repeatInterval = RepeatInterval::NONE;
  // One minute before the fixed clock and without a repeat, so it has already fired by the time
  // ClearNotifications runs.
  once.fireDate = now - std::chrono::minutes(1);

  NativeServices::RegisterForNotifications(NotificationType::Badge | NotificationType::Alert);
  const std::string id = NativeServices::ScheduleLocalNotification(reminder);
  NativeServices::ScheduleLocalNotification(once);
  EXPECT_EQ(desktop->notifications().path(), dataDir() / "notifications.json");

  Install();  // the next start of the game reads the same file
  std::vector<NotificationFile::Entry> kept = desktop->notifications().Scheduled();
  // Both are still listed, the past one included: reading the list does not drop what has fired.
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].id, id);
  EXPECT_EQ(kept[0].notification, reminder);
  // The registered types are kept in the file too, as the combined flag value of Badge and Alert.
  EXPECT_EQ(desktop->notifications().RegisteredTypes(), 5);

  NativeServices::ClearNotifications();  // the fired one-off counts as shown
  kept = desktop->notifications().Scheduled();
  // The reminder stays because it is due a day ahead and repeats.
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].notification.alertBody, "Come back and ride");

  NativeServices::CancelAllLocalNotifications();
  EXPECT_TRUE(desktop->notifications().Scheduled().empty());
  EXPECT_NE(NativeServices::ScheduleLocalNotification(reminder), id) << "ids are not reused";
}

TEST_F(DesktopNativeServicesTest, AnUnreadableNotificationFileIsSetAsideNotLost) {
  const auto file = dataDir() / "notifications.json";
  // Three kinds of damage: text that is not JSON, an entry whose id is a number, and an entry with
  // an unknown repeat interval.
  for (const std::string& bad : {std::string("{not json"), std::string(R"({"scheduled": [{"id": 3}]})"),
                                std::string(R"({"scheduled": [{"id": "a", "alertBody": "x", "fireDateUnix": 0, "repeatInterval": "FORTNIGHT"}]})")}) {
    ASSERT_TRUE(FileIO::WriteAtomically(file, bad));
    // Reading the list is what moves the bad file aside, so this call must come before the look at
    // the .unreadable copy. In the next round a new copy takes the place of the last.
    EXPECT_TRUE(desktop->notifications().Scheduled().empty());
    auto aside = FileIO::Read(dataDir() / "notifications.json.unreadable");
    ASSERT_TRUE(aside);
    EXPECT_EQ(*aside, bad);
  }
  LocalNotification n;
  n.alertBody = "fresh";
  // Scheduling works straight after the last bad file, and the list starts again with this one
  // entry.
  EXPECT_FALSE(NativeServices::ScheduleLocalNotification(n).empty());
  EXPECT_EQ(desktop->notifications().Scheduled().size(), 1u);
  EXPECT_GE(Log::CountContaining("is not a notification list"), 3u);
}

}  // namespace
}  // namespace mtb
