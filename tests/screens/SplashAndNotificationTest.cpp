/*
 * Checks the timed splash screen and the single repeating reminder through an engine with headless
 * services. A reminder test builds a manager, runs a frame so that it starts, and reads the
 * pending list back. That list lives in a file in the data directory, so it survives an engine
 * restart and a second run meets the first run's reminder. Other cases look at the recorded
 * service calls or damage the file beforehand.
 */
#include <chrono>

#include "kit/GameManager.h"
#include "content/FaderOverlay.h"
#include "kit/KitFixtures.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/sdk/NativeServices.h"
#include "platform/sdk/ServiceCalls.h"
#include "platform/sdk/desktop/NotificationFile.h"
#include "platform/sdk/headless/HeadlessNativeServices.h"
#include "platform/storage/FileIO.h"
#include "screens/Kivo_NotificationManager.h"
#include "screens/Kivo_SplashScreen.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

using Clock = std::chrono::system_clock;

class SplashAndNotificationTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    test::RegisterStubScenes();
    FaderOverlay::Register();  // the game's own fade (0.4 s), whatever another test left registered
  }
  // The fields are filled in while the batch is open, before the frame in which the manager
  // schedules. The reference is good only while the object lives, so not across RestartEngine.
  Kivo_NotificationManager& AddManager(int hours, std::vector<std::string> messages) {
    BuildBatch batch;
    auto* manager = GameObject::Create("NotificationManager")->AddComponent<Kivo_NotificationManager>();
    manager->TimeValue = hours;
    manager->Title = "Ridgeline";
    manager->Messages = std::move(messages);
    return *manager;
  }
  static std::vector<LocalNotification> Pending() { return NativeServices::Headless()->pendingNotifications(); }
  static int64_t SecondsFromNow(Clock::time_point at) {
    return std::chrono::duration_cast<std::chrono::seconds>(at - Clock::now()).count();
  }
};

TEST_F(SplashAndNotificationTest, TheSplashWaitsInRealTimeEvenWhenTheGameIsPaused) {
  {
    BuildBatch batch;
    auto* splash = GameObject::Create("Splash")->AddComponent<Kivo_SplashScreen>();
    splash->NextScene = Scenes::MainMenu;
  }
  Frames(1);
  // Set after the first frame, so the splash is already waiting when game time stops. The scene
  // must then change between 2.9 s and 3.5 s of real time.
  Time::SetTimeScale(0);
  const std::string start = SceneManager::GetActiveScene().name;
  Seconds(2.9f);
  EXPECT_EQ(SceneManager::GetActiveScene().name, start);
  Seconds(0.6f);  // the wait's end, and the fade when the fader has its overlay
  EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
  EXPECT_EQ(GameManager::Instance().SessionStartScene, Scenes::SplashScreen);
}

TEST_F(SplashAndNotificationTest, OneReminderFiresTimeValueHoursAfterStartThenHourly) {
  struct Case {
    int hours;
    int64_t seconds;
  };
  for (const Case c : {Case{24, 86400}, Case{0, 0}}) {
    SCOPED_TRACE(c.hours);
    RestartEngine();
    // Five messages still give one reminder. Which of them is picked is left open; the checks ask
    // only that ticker and body carry the same text.
    AddManager(c.hours, {"Come back", "Ride again", "The ridge waits", "New coins", "Beat your time"});
    Frames(1);
    const std::vector<LocalNotification> pending = Pending();
    ASSERT_EQ(pending.size(), 1u);
    const LocalNotification& n = pending[0];
    // The difference is cut to whole seconds and some time has passed since scheduling, so 24
    // hours may read as 86399. The tolerance of 2 covers that.
    EXPECT_NEAR(static_cast<double>(SecondsFromNow(n.fireDate)), static_cast<double>(c.seconds), 2.0);
    EXPECT_EQ(n.repeatInterval, RepeatInterval::HOUR);
    EXPECT_EQ(n.tickerText, n.alertBody);
    EXPECT_EQ(n.title, "Ridgeline");
    EXPECT_EQ(n.soundName, "Notification.mp3");
    EXPECT_EQ(n.largeIcon, "Icon.png");
    EXPECT_EQ(n.userInfo, (std::map<std::string, std::string>{{"data", "custom data"}}));
    EXPECT_TRUE(n.hasAction);
    EXPECT_EQ(n.alertAction, "alert action");
    EXPECT_EQ(NativeServices::Headless()->registeredTypes(), 7);
  }
}

TEST_F(SplashAndNotificationTest, AStartWithinTheDelayLeavesOnlyTheNewReminderAndALaterManagerGoes) {
  AddManager(24, {"first run"});
  Frames(1);
  RestartEngine();  // the game starts again; the file keeps what the first run scheduled
  ASSERT_EQ(Pending().size(), 1u);
  Kivo_NotificationManager& first = AddManager(24, {"second run"});
  Frames(1);
  // This manager joins the first in the same engine. If it stayed and scheduled, the pending body
  // would be its own text instead of "second run".
  AddManager(24, {"a copy in a later scene"});
  Frames(2);
  const std::vector<LocalNotification> pending = Pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].alertBody, "second run");
  EXPECT_EQ(Kivo_NotificationManager::Instance(), &first);
}

TEST_F(SplashAndNotificationTest, WithoutMessagesNothingIsScheduledButOldOnesAreStillCancelled) {
  AddManager(24, {"old"});
  Frames(1);
  RestartEngine();
  AddManager(24, {});
  Frames(1);
  EXPECT_TRUE(Pending().empty());
  std::vector<std::string> ops;
  for (const ServiceCall& call : ServiceCalls::All()) ops.push_back(call.op);
  // Compares the whole list in order, so it relies on the restart having dropped the calls of the
  // first run. A scheduling call would appear as a fourth entry.
  EXPECT_EQ(ops, (std::vector<std::string>{"CancelNotifications", "ClearNotifications", "RegisterNotifications"}));
}

TEST_F(SplashAndNotificationTest, ADamagedNotificationFileIsLoggedAndReadAsEmpty) {
  ASSERT_TRUE(FileIO::WriteAtomically(NotificationFile::DefaultPath(), "{not json"));
  EXPECT_TRUE(Pending().empty());
  EXPECT_TRUE(Log::Contains("is not a notification list"));
  // Scheduling after the failed read must leave a readable list with one entry, so the damage does
  // not last.
  AddManager(1, {"fresh"});
  Frames(1);
  EXPECT_EQ(Pending().size(), 1u);
}

}  // namespace
}  // namespace mtb
