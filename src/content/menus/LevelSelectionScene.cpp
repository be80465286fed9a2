/*
 * Builds the level selection screen in one pass: camera and sound, then the canvas, then the
 * selection component, and last the widgets it works with. Texts and refused level numbers go from
 * the level catalogue into the component's lists, while panels and labels are handed over through
 * its fields as they are made. The component has to exist before the Back and Next buttons, which
 * are bound to its methods.
 */
#include <cstdio>
#include <string>

#include "content/kit/LevelCatalogue.h"

#include "content/kit/KitWidgets.h"
#include "content/menus/MenuArt.h"
#include "content/menus/IconSprites.h"
#include "content/menus/LockedLevelLook.h"
#include "content/menus/MenuScenes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/Kivo_LevelSelection.h"

namespace mtb::menu_scenes {
namespace {

// "Ridge Run: 1.4 km, 38 m of climbing, 4 rivals, 3:00 on the clock. Climb the ridge …"
std::string LevelInfoText(const LevelEntry& level) {
  // A long level name is cut off at 159 characters rather than overrunning the buffer, and the
  // facts after it are then lost. The brief is appended to the string later, so it has no such
  // limit.
  char facts[160];
  std::snprintf(facts, sizeof facts, "%s: %.1f km, %.0f m of climbing, %zu rivals", level.kit->name.c_str(),
                static_cast<double>(level.lengthMetres) / 1000.0, static_cast<double>(level.climbMetres),
                level.race->opponents.size());
  std::string text = facts;
  if (std::optional<int> limit = level.timeLimitSeconds()) {
    char clock[32];
    // Seconds are padded to two digits: a limit of 125 gives 2:05.
    std::snprintf(clock, sizeof clock, ", %d:%02d on the clock", *limit / 60, *limit % 60);
    text += clock;
  }
  text += ".";
  if (!level.kit->brief.empty()) text += " " + level.kit->brief;
  return text;
}

}  // namespace

void BuildLevelSelection() {
  menu_art::MenuCamera();
  menu_art::SoundController();

  GameObject* canvas = widgets::ScreenCanvas("Canvas");
  Transform* ui = canvas->transform();
  widgets::Backdrop(widgets::FullPanel(ui, "Background"), Color(0.1f, 0.15f, 0.2f, 1))->raycastTarget = false;
  widgets::Label(ui, "Title", "Choose a level", {0, 300}, {800, 70}, 44);

  auto* selection = GameObject::Create("LevelSelection")->AddComponent<Kivo_LevelSelection>();
  selection->PreviousScene = Scenes::MainMenu;
  selection->NextScene = Scenes::PlayerSelection;
  selection->EnableLoadingScreen = true;
  selection->HighlightOffset = 8;
  selection->EnableDynamicLabels = true;
  selection->EnableLevelInfo = true;
  // Each level's description comes from its file, so a new or changed level needs no edit here;
  // a level the game refuses stays locked and says why.
  std::string error;
  if (std::optional<LevelCatalogue> catalogue = LevelCatalogue::Load(error)) {
    for (const LevelEntry& level : catalogue->levels) {
      // Refused levels get a text too, so the list keeps one entry per catalogue level, in
      // catalogue order. Skipping one would move every later text up a place.
      selection->LevelInfo.push_back(level.playable() ? LevelInfoText(level) : level.RefusalText());
      if (!level.playable()) {
        for (const std::string& problem : level.problems) Log::Error("Level " + std::to_string(level.level) + " is locked: " + problem);
        selection->RefusedLevels.push_back(level.level);
      }
    }
  } else {
    // The screen is still built without a catalogue: the list stays empty here and the padding
    // below gives every button the same placeholder text.
    Log::Error("Level selection has no level descriptions: " + error);
  }
  while (selection->LevelInfo.size() < static_cast<size_t>(kLevelButtons)) selection->LevelInfo.push_back("Coming soon.");

  RectTransform* levels = widgets::Panel(ui, "LevelsPanel", {0, 90}, {1000, 260});
  Sprite* padlock = icon_sprites::Padlock();
  for (int i = 0; i < kLevelButtons; ++i) {
    // Five columns 200 apart, centred on 0, in two rows: i = 7 lands at x = 0, y = -70. From i =
    // 10 on the positions would repeat those of the second row.
    const float x = -400.0f + 200.0f * static_cast<float>(i % 5);
    const float y = i < 5 ? 60.0f : -70.0f;
    Button* button = widgets::TextButton(levels->transform(), "Level", "", {x, y}, {140, 100});
    LockedLevelLook::Attach(button, i + 1, padlock);
  }
  selection->LevelsPanel = levels->gameObject();
  // Sized like a level button, and its backdrop takes no raycasts, so it can lie over a button
  // without swallowing the clicks.
  RectTransform* highlight = widgets::Panel(ui, "HighlightState", {0, 0}, {140, 100});
  widgets::Backdrop(highlight, Color(1, 0.85f, 0.2f, 0.35f))->raycastTarget = false;
  selection->HighlightState = highlight->gameObject();

  RectTransform* info = widgets::Panel(ui, "InfoPanel", {0, -130}, {900, 110});
  widgets::Backdrop(info, Color(0, 0, 0, 0.5f))->raycastTarget = false;
  selection->InfoPanel = info->gameObject();
  selection->InfoText = widgets::Label(info->transform(), "InfoText", "", {0, 0}, {880, 100}, 24);

  menu_art::ActionButton(ui, "BackButton", "Back", {-420, -300}, selection, &Kivo_LevelSelection::BackButton);
  Button* next = menu_art::ActionButton(ui, "NextButton", "Next", {420, -300}, selection, &Kivo_LevelSelection::NextButton);
  // A controller's A rides the highlighted level rather than picking the first one again.
  canvas->GetComponent<Canvas>()->defaultButtons = {next};
}

}  // namespace mtb::menu_scenes
