/*
 * Shows the player's save file, or deletes it first and lets the loader create a new one. Both
 * actions then take the same path: a new SaveData becomes the shared Instance, LoadProgress works
 * on it and returns a status, and one of the two printers reports both.
 */
#include "app/SaveCommand.h"

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "kit/KivoSettings.h"
#include "kit/Kivo_SaveSystem.h"
#include "kit/SaveData.h"
#include "platform/core/Engine.h"
#include "platform/storage/FileIO.h"

namespace mtb::app {
namespace {

const char* StatusName(SaveLoadStatus status) {
  switch (status) {
    case SaveLoadStatus::Loaded: return "loaded";
    case SaveLoadStatus::Created: return "created";
    case SaveLoadStatus::Reset: return "reset";
    case SaveLoadStatus::Failed: return "failed";
  }
  // Reached only by a value outside the enum; the switch has no default, so compilers can warn
  // when a new status is not handled.
  return "failed";
}

void PrintJson(const std::string& path, SaveLoadStatus status, const SaveData& save) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["path"] = path;
  json["status"] = StatusName(status);
  // The record is const, and reading a missing key from a const JSON object is undefined, so each
  // name in this list must be one that ToJson writes.
  const nlohmann::ordered_json record = save.ToJson();
  for (const char* key : {"Level", "Coins", "PlayersData", "MusicVolume", "SFXVolume", "PellixAdsCounter",
                          "PellixAdsConditionalCounter"})
    json[key] = record[key];
  std::printf("%s\n", json.dump(2).c_str());
}

void PrintSummary(const std::string& path, SaveLoadStatus status, const SaveData& save) {
  std::printf("save file: %s (%s)\n", path.c_str(), StatusName(status));
  std::printf("level: %d\n", save.Level);
  std::printf("coins: %d\n", save.Coins);
  std::string riders;
  // Riders are numbered from 1: an unlocked one followed by a locked one reads "1 unlocked, 2
  // locked".
  for (size_t i = 0; i < save.PlayersData.size(); ++i)
    riders += (i ? ", " : "") + std::to_string(i + 1) + (save.PlayersData[i].isUnlocked ? " unlocked" : " locked");
  std::printf("riders: %s\n", riders.empty() ? "none recorded" : riders.c_str());
  std::printf("ads counters: %d, conditional %d\n", save.PellixAdsCounter, save.PellixAdsConditionalCounter);
  std::printf("music volume: %g dB\n", static_cast<double>(save.MusicVolume));
  std::printf("effects volume: %g dB\n", static_cast<double>(save.SFXVolume));
}

}  // namespace

int RunSave(const CommandArgs& args) {
  const std::string& action = args.positional()[0];
  if (action != "show" && action != "reset") throw UsageError("unknown action '" + action + "' (show or reset)");

  EngineSettings settings;
  settings.randomSeed = args.common.seed;
  // Stays alive until the function returns, so the kit and save calls below run with an engine in
  // place.
  Engine engine(settings);
  KivoSettings::OverrideSharedData();  // the kit's logging switch, as at the game's start

  if (action == "reset") {
    Kivo_SaveSystem::DeleteProgress();
    // Looks for the file itself to learn whether the deletion worked. If it were still there, the
    // load below would bring back the old progress and the reset would seem to have succeeded.
    if (FileIO::Exists(Kivo_SaveSystem::GetSavePath())) {
      std::fprintf(stderr, "mtb save: the old save file could not be deleted\n");
      return 1;
    }
  }
  SaveData::Instance = std::make_shared<SaveData>();
  const SaveLoadStatus status = Kivo_SaveSystem::LoadProgress();
  const std::string path = Kivo_SaveSystem::GetSavePath();
  if (status == SaveLoadStatus::Failed) {
    // An existing file means that reading failed, a missing one that a new file could not be
    // written.
    std::fprintf(stderr, "mtb save: the save file %s could not be %s\n", path.c_str(),
                 FileIO::Exists(path) ? "read" : "written");
    return 1;
  }
  if (args.Has("json")) PrintJson(path, status, *SaveData::Instance);
  else PrintSummary(path, status, *SaveData::Instance);
  return 0;
}

}  // namespace mtb::app
