/*
 * Registers the consent dialogue's templates and builds one dialogue from each orientation's path.
 * It checks that the controls exist by name, that the dialogue's fields point at them, and that
 * they start in the right state. Pressing the privacy toggle then shows that the wiring works in
 * the built copy.
 */
#include <string>

#include <gtest/gtest.h>

#include "ads/ConsentDialogue.h"
#include "content/ConsentDialogueTemplate.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ObjectRegistry.h"
#include "platform/core/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Toggle.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

class ConsentDialogueTemplateTest : public test::EngineTest {};

TEST_F(ConsentDialogueTemplateTest, BothOrientationsCarryTheNamedControlsInTheirStartingState) {
  // Has to come before LoadPrefab, which finds the templates by path.
  ConsentDialogueTemplate::Register();
  for (const char* path : {"PellixInteractive/Tollgate/Privacy/Prefabs/Consent-Dialogue (Landscape)",
                           "PellixInteractive/Tollgate/Privacy/Prefabs/Consent-Dialogue (Portrait)"}) {
    SCOPED_TRACE(path);
    const Prefab* dialogueTemplate = Resources::LoadPrefab(path);
    ASSERT_NE(dialogueTemplate, nullptr);
    GameObject* root = Object::Instantiate(*dialogueTemplate);
    auto* dialogue = root->GetComponent<ConsentDialogue>();
    ASSERT_NE(dialogue, nullptr);
    // The controls are looked up by path below Panel, so renaming or moving one breaks this check.
    for (const char* name : {"PrivacyToggle", "ConsentToggle", "AcceptButton", "CloseButton", "PrivacyLink", "PrivacyText",
                             "ConsentText"})
      EXPECT_NE(root->transform()->Find(std::string("Panel/") + name), nullptr) << name;
    EXPECT_EQ(dialogue->PrivacyToggle->gameObject()->name(), "PrivacyToggle");
    EXPECT_EQ(dialogue->AcceptButton->gameObject()->name(), "AcceptButton");
    EXPECT_FALSE(dialogue->PrivacyToggle->isOn());
    EXPECT_FALSE(dialogue->AcceptButton->interactable());
    EXPECT_TRUE(dialogue->CloseButton->interactable());
    // The privacy box is wired to the check: ticking it makes the answer possible.
    ASSERT_TRUE(EventSystem::Press(dialogue->PrivacyToggle->gameObject()));
    // Accept was locked a moment ago, so the one press is what unlocked it.
    EXPECT_TRUE(dialogue->AcceptButton->interactable());
    // Removes this dialogue at once, so that the next orientation starts without it.
    Object::DestroyImmediate(root);
  }
  EXPECT_NE(Resources::LoadPrefab("GameAnalytics/GameAnalytics"), nullptr);
}

}  // namespace
}  // namespace mtb
