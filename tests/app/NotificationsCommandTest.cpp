/*
 * Runs the notifications command against a temporary data directory and checks its JSON list of
 * pending reminders. One test fills the list by running a menu script on the same directory, so
 * the reminder passes from one run to the next through the stored files. The other plants a
 * damaged file in its place.
 */
#include <chrono>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AppTestSupport.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/PersistentData.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

class NotificationsCommandTest : public ::testing::Test {
 protected:
  // Runs after failed tests too, so an override left behind does not carry over into the next
  // test.
  void TearDown() override { PersistentData::ClearOverride(); }
  test::CommandResult Notifications() {
    return test::RunMtb({"notifications", "--json", "--data-dir", dir_.path().string()});
  }
  test::TempDir dir_;
};

TEST_F(NotificationsCommandTest, TheSplashsReminderIsListedWithItsAbsoluteFireDate) {
  // The empty list at the start shows that the one entry found later came from the script.
  const test::CommandResult none = Notifications();
  ASSERT_EQ(none.exitCode, 0) << none.err;
  EXPECT_EQ(nlohmann::json::parse(none.out)["pending"].size(), 0u);

  const test::CommandResult run = test::RunMtb({"script", MTB_SOURCE_DIR "/tests/content/scripts/main-menu-controls.mtb",
                                                "--data-dir", dir_.path().string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const test::CommandResult r = Notifications();
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto json = nlohmann::json::parse(r.out);
  EXPECT_EQ(json["registeredTypes"], 7);
  ASSERT_EQ(json["pending"].size(), 1u);
  const auto& n = json["pending"][0];
  const int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  // The reminder is due 24 hours (86400 s) after the script set it. The 60 s allow for the time
  // since then: read 5 s later, the difference is 86395.
  EXPECT_NEAR(static_cast<double>(n["fireDate"].get<int64_t>() - now), 86400.0, 60.0);
  EXPECT_EQ(n["repeat"], "HOUR");
  EXPECT_EQ(n["title"], "Ridgeline MTB");
  EXPECT_EQ(n["tickerText"], n["message"]);
  EXPECT_EQ(n["sound"], "Notification.mp3");
  EXPECT_EQ(n["largeIcon"], "Icon.png");
  EXPECT_EQ(n["userInfo"], nlohmann::json({{"data", "custom data"}}));
  EXPECT_EQ(n["hasAction"], true);
  EXPECT_EQ(n["alertAction"], "alert action");
}

TEST_F(NotificationsCommandTest, ADamagedFileIsReportedAndReadAsEmpty) {
  // The array is cut off before its closing bracket, so it does not parse. The command still exits
  // 0 with an empty list, and only stderr and the renamed file tell of the damage.
  ASSERT_TRUE(FileIO::WriteAtomically(dir_.path() / "notifications.json", "[1, 2"));
  const test::CommandResult r = Notifications();
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(r.out)["pending"].size(), 0u);
  EXPECT_NE(r.err.find("is not a notification list"), std::string::npos) << r.err;
  EXPECT_TRUE(FileIO::Exists(dir_.path() / "notifications.json.unreadable")) << "kept aside, not lost";
}

}  // namespace
}  // namespace mtb
