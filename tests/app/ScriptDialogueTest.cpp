/*
 * Checks that a script can see and answer native dialogues by the caption of a button. The shop
 * scene opens a confirmation when Buy is clicked, and its callback writes the chosen caption into
 * a label and, for "Purchase", opens a second dialogue. Scripts follow this chain with
 * `expect-dialogue` and `answer`, and the tests read the exit code and stderr.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "platform/core/Behaviour.h"
#include "platform/core/SceneManager.h"
#include "platform/sdk/NativeServices.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/PersistentData.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

// A shop button that asks for confirmation and writes the answer into its label.
void BuildShop() {
  GameObject* canvas = RectTransform::Create("Canvas")->gameObject();
  canvas->AddComponent<Canvas>();
  // Gets no text here, so what a script reads from it later comes from an answered dialogue.
  auto* answer = RectTransform::Create("Answer", canvas->transform())->gameObject()->AddComponent<Text>();
  GameObject* buy = RectTransform::Create("Buy", canvas->transform())->gameObject();
  buy->AddComponent<Image>();
  buy->AddComponent<Button>()->onClick().AddListener([answer = Ref<Text>(answer)] {
    NativeServices::ShowAlert("Confirm your purchase", "Buy it?", {"Purchase", "Cancel"},
                              [answer](const std::string& caption) {
                                // The answer arrives after the click has returned, so the label is
                                // checked again before it is used.
                                if (answer) answer->SetText(caption);
                                // Opened from within the first dialogue's callback; "Cancel"
                                // changes the label and opens nothing more.
                                if (caption == "Purchase") NativeServices::ShowAlert("Item Purchased", "Enjoy", "Ok");
                              });
  });
}

class ScriptDialogueTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { SceneManager::Register("ScriptTestShop", BuildShop); }
  void TearDown() override { PersistentData::ClearOverride(); }
  test::CommandResult Script(const std::string& text) {
    // Expected messages start with this file name.
    const std::filesystem::path file = dir_.path() / "shop.mtb";
    EXPECT_TRUE(FileIO::WriteAtomically(file, text));
    return test::RunMtb({"script", file.string(), "--data-dir", dir_.path().string()});
  }
  test::TempDir dir_;
};

TEST_F(ScriptDialogueTest, AScriptAnswersDialoguesByCaption) {
  // The label is read while the second dialogue is still open, which shows that the first callback
  // ran on `answer Purchase`. The closing `expect-dialogue none` shows that answering "Ok" leaves
  // nothing open.
  const test::CommandResult ok = Script(
      "scene ScriptTestShop\n"
      "expect-dialogue none\n"
      "click Buy\n"
      "expect-dialogue Confirm your purchase\n"
      "answer Purchase\n"
      "expect-text Canvas/Answer Purchase\n"
      "expect-dialogue Item Purchased\n"
      "answer Ok\n"
      "expect-dialogue none\n");
  EXPECT_EQ(ok.exitCode, 0) << ok.err;

  // "Ok" belongs to the second dialogue, so it is refused while the first is open, and the message
  // lists the captions that would do.
  const test::CommandResult wrong = Script("scene ScriptTestShop\nclick Buy\nanswer Ok\n");
  EXPECT_EQ(wrong.exitCode, 1);
  EXPECT_NE(wrong.err.find("shop.mtb:3: answer: the dialogue \"Confirm your purchase\" has no button \"Ok\" "
                           "(its buttons: \"Purchase\", \"Cancel\")"),
            std::string::npos)
      << wrong.err;

  // The second dialogue's title is expected too early; the error names the one in front by title
  // and text.
  const test::CommandResult other = Script("scene ScriptTestShop\nclick Buy\nexpect-dialogue Item Purchased\n");
  EXPECT_EQ(other.exitCode, 1);
  EXPECT_NE(other.err.find("but the front dialogue is \"Confirm your purchase\" (\"Buy it?\")"), std::string::npos)
      << other.err;
}

}  // namespace
}  // namespace mtb
