/*
 * Checks the rules NativeServices applies to requests, using the headless backend, which records
 * what reaches it instead of showing anything. A test makes a request, answers the dialogue it
 * opened by caption, and then compares the recording and the completions that ran. Requests that
 * break a rule are refused with false or an empty id and leave no trace in the recording. The
 * recording and the listeners last for one engine run, so a restart clears both.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/sdk/NativeServices.h"
#include "platform/sdk/headless/HeadlessNativeServices.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

using NativeServicesTest = test::EngineTest;

// Asks for the backend on every call instead of keeping a reference, so it also works after
// RestartEngine. The pointer must not be null, which the restart test asserts before it comes
// here.
HeadlessNativeServices& Headless() { return *NativeServices::Headless(); }

TEST_F(NativeServicesTest, OnlyWebAndStoreAddressesAreOpened) {
  // The upper-case address shows that the scheme is matched without regard to case, and the
  // recording below shows that it is passed on unchanged.
  const std::vector<std::string> allowed = {
      "https://play.google.com/store/apps/details?id=com.a", "http://example.com/", "HTTPS://EXAMPLE.COM",
      "market://details?id=com.a", "itms-apps://itunes.apple.com/app/id123"};
  // Besides other schemes, these cover an empty address, a scheme with no host, white space and a
  // line break inside the address, text in front of the scheme, and an address of 5014 characters.
  const std::vector<std::string> refused = {
      "", "https://", "file:///etc/passwd", "javascript:alert(1)", "intent://x", "ftp://host/file",
      "https://a.com/x y", "https://a.com/\n; rm -rf ~", "; xdg-open https://a.com", "mailto:me@a.com",
      "https://a.com/" + std::string(5000, 'x')};
  for (const std::string& url : allowed) EXPECT_TRUE(NativeServices::OpenURL(url)) << url;
  for (const std::string& url : refused) EXPECT_FALSE(NativeServices::OpenURL(url)) << url;
  EXPECT_EQ(Headless().openedUrls(), allowed);
  // One log line for each refusal, the empty address included.
  EXPECT_EQ(Log::CountContaining("Refusing to open the address"), refused.size());
}

TEST_F(NativeServicesTest, EachRunStartsWithAnEmptyRecordingAndNoListeners) {
  NativeServices::OpenURL("https://example.com");
  NativeServices::ShowAlert("Left open", "", "Ok");
  int heard = 0;
  NativeServices::OnReceivedLocalNotification.Add(&heard, [&](const LocalNotification&) { ++heard; });
  RestartEngine();
  ASSERT_NE(NativeServices::Headless(), nullptr);
  EXPECT_TRUE(Headless().openedUrls().empty());
  EXPECT_TRUE(NativeServices::OpenDialogues().empty());
  // Invoked by hand after the restart: the listener added before it is gone, so the counter stays
  // at 0.
  NativeServices::OnReceivedLocalNotification.Invoke(LocalNotification{});
  EXPECT_EQ(heard, 0);
}

TEST_F(NativeServicesTest, ADialogueIsAnsweredByCaptionAndItsCompletionLearnsWhich) {
  std::vector<std::string> pressed;
  ASSERT_TRUE(NativeServices::ShowAlert("Confirm your purchase", "Buy it?", {"Purchase", "Cancel"},
                                        [&](const std::string& caption) { pressed.push_back(caption); }));
  ASSERT_EQ(NativeServices::OpenDialogues().size(), 1u);

  std::string error;
  // A caption the dialogue does not have changes nothing: the dialogue stays open and its
  // completion does not run, so Cancel can still answer it below.
  EXPECT_FALSE(NativeServices::AnswerDialogue("Ok", &error));
  EXPECT_EQ(error, "the dialogue \"Confirm your purchase\" has no button \"Ok\" (its buttons: \"Purchase\", \"Cancel\")");
  EXPECT_TRUE(pressed.empty());

  EXPECT_TRUE(NativeServices::AnswerDialogue("Cancel"));
  EXPECT_EQ(pressed, std::vector<std::string>{"Cancel"});
  EXPECT_TRUE(NativeServices::OpenDialogues().empty());
  EXPECT_FALSE(NativeServices::AnswerDialogue("Cancel", &error));
  EXPECT_EQ(error, "no native dialogue is open");
  EXPECT_EQ(pressed.size(), 1u) << "a closed dialogue completes once";
}

TEST_F(NativeServicesTest, ADialogueOpenedByACompletionComesToTheFront) {
  NativeServices::ShowAlert("Behind", "", "Ok");
  // The completion opens another dialogue while the answer to this one is still being handled, so
  // the list of open dialogues changes during the call.
  NativeServices::ShowAlert("Confirm", "", {"Purchase", "Cancel"}, [](const std::string&) {
    NativeServices::ShowAlert("Item Purchased", "Added", "Ok");
  });
  EXPECT_TRUE(NativeServices::AnswerDialogue("Purchase"));
  std::vector<std::string> titles;
  for (const NativeDialogue& d : NativeServices::OpenDialogues()) titles.push_back(d.title);
  // Confirm has left the list and the new dialogue stands last, which is the front, so the next Ok
  // answers Item Purchased and not Behind, although both have that button.
  EXPECT_EQ(titles, (std::vector<std::string>{"Behind", "Item Purchased"}));
  EXPECT_TRUE(NativeServices::AnswerDialogue("Ok"));
  EXPECT_EQ(NativeServices::OpenDialogues().front().title, "Behind");

  // The recording keeps dialogues after they close, in the order they were shown, so index 2 is
  // the one the completion opened.
  ASSERT_EQ(Headless().shownDialogues().size(), 3u);
  EXPECT_EQ(Headless().shownDialogues()[2].message, "Added");
  EXPECT_EQ(Headless().shownDialogues()[2].buttons, std::vector<std::string>{"Ok"});
}

TEST_F(NativeServicesTest, DialoguesThatCouldNeverCloseAreRefused) {
  bool completed = false;
  // No buttons at all, one blank caption among good ones, and a single blank caption are refused
  // alike, each with a log line.
  EXPECT_FALSE(NativeServices::ShowAlert("No way out", "", std::vector<std::string>{}, [&](const std::string&) { completed = true; }));
  EXPECT_FALSE(NativeServices::ShowAlert("Blank", "", {"Ok", ""}, nullptr));
  EXPECT_FALSE(NativeServices::ShowAlert("Blank", "", ""));
  EXPECT_TRUE(NativeServices::OpenDialogues().empty());
  // The refusal comes before the backend is reached, so no call was recorded.
  EXPECT_TRUE(Headless().calls().empty());
  EXPECT_FALSE(completed);
  EXPECT_EQ(Log::CountContaining("is not shown"), 3u);
}

TEST_F(NativeServicesTest, TheShareSheetReportsWhetherThePlayerShared) {
  std::vector<bool> results;
  const auto record = [&](bool shared) { results.push_back(shared); };
  ASSERT_TRUE(NativeServices::ShowShareSheet({"Beat my time!", "https://example.com/game"}, record));
  EXPECT_EQ(NativeServices::OpenDialogues().back().message, "Beat my time! https://example.com/game");
  EXPECT_TRUE(NativeServices::AnswerDialogue(HeadlessNativeServices::kShareCaption));
  ASSERT_TRUE(NativeServices::ShowShareSheet({"Again", ""}, record));
  EXPECT_TRUE(NativeServices::AnswerDialogue(HeadlessNativeServices::kCancelCaption));
  EXPECT_EQ(results, (std::vector<bool>{true, false}));

  // Nothing to share, and an address that OpenURL would refuse as well. Neither reaches the
  // backend, so the count of shares stays at the two from above.
  EXPECT_FALSE(NativeServices::ShowShareSheet({"", ""}, record));
  EXPECT_FALSE(NativeServices::ShowShareSheet({"Look", "javascript:alert(1)"}, record));
  EXPECT_EQ(Headless().shares().size(), 2u);
}

TEST_F(NativeServicesTest, NotificationRequestsAreRecordedInOrder) {
  LocalNotification reminder;
  reminder.alertBody = "Your bike misses you";
  reminder.repeatInterval = RepeatInterval::HOUR;
  reminder.userInfo = {{"data", "custom data"}};

  NativeServices::CancelAllLocalNotifications();
  NativeServices::ClearNotifications();
  NativeServices::RegisterForNotifications(NotificationType::Badge | NotificationType::Sound | NotificationType::Alert);
  const std::string first = NativeServices::ScheduleLocalNotification(reminder);
  // A notification without a body gets an empty id and does not appear in the list of calls below.
  EXPECT_EQ(NativeServices::ScheduleLocalNotification(LocalNotification{}), "") << "nothing to show";
  NativeServices::RequestReview();
  EXPECT_EQ(Headless().calls(),
            (std::vector<std::string>{"CancelAllLocalNotifications", "ClearNotifications",
                                      "RegisterForNotifications 7", "ScheduleLocalNotification " + first,
                                      "RequestReview"}));
  EXPECT_EQ(Headless().pendingNotifications(), std::vector<LocalNotification>{reminder});

  // The next start cancels before it schedules again: one notification stays pending.
  NativeServices::CancelAllLocalNotifications();
  const std::string second = NativeServices::ScheduleLocalNotification(reminder);
  EXPECT_NE(second, first);
  // Cancelling dropped the first one, so the second id stands alone; without the cancel, both
  // would be pending.
  EXPECT_EQ(Headless().pendingNotificationIds(), std::vector<std::string>{second});
  EXPECT_EQ(Headless().reviewRequests(), 1);
}

}  // namespace
}  // namespace mtb
