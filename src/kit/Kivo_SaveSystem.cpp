#include "kit/Kivo_SaveSystem.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "crosspromo/SharedUtils.h"
#include "kit/SaveData.h"
#include "platform/core/Log.h"
#include "platform/core/PerEngine.h"
#include "platform/sdk/Sha256.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/Json.h"
#include "platform/storage/PersistentData.h"

namespace mtb {
namespace {

// What this run knows about writing the file.
struct SaveState {
  // The file is there but could not be read: writing over it would lose a save that may read
  // fine next time, so the run's saves go nowhere.
  bool keepUnreadFile = false;
  bool keptFileReported = false;
  int failedSaves = 0;
  std::string lastFailure;
};

SaveState& State() {
  static PerEngine<SaveState> state;
  return *state;
}

void RecordFailure(std::string reason) {
  SaveState& state = State();
  ++state.failedSaves;
  state.lastFailure = std::move(reason);
}

SaveData& CurrentRecord() {
  if (!SaveData::Instance) SaveData::Instance = std::make_shared<SaveData>();
  return *SaveData::Instance;
}

std::string JoinKeys(const std::vector<std::string>& keys) {
  std::string joined;
  for (const std::string& key : keys) joined += (joined.empty() ? "\"" : ", \"") + key + "\"";
  return joined;
}

// Replaces the record by the defaults and writes them over the file, after keeping the rejected
// text beside it. The file is replaced in one atomic step rather than deleted first, so a failed
// write leaves the old file instead of none; and when the copy cannot be kept, the old file is
// not replaced at all.
void ResetProgress(const std::string& rejectedText) {
  SaveData::Instance = std::make_shared<SaveData>();
  std::string error;
  if (FileIO::WriteAtomically(Kivo_SaveSystem::GetRejectedPath(), rejectedText, &error)) {
    Kivo_SaveSystem::SaveProgress();
  } else {
    State().keepUnreadFile = true;
    Log::Error("The rejected save file could not be kept (" + error + "); it stays in place and this run's progress is not saved");
  }
  Log::Warning("Save file modification detected, Resetting your progress !");
}

}  // namespace

std::string Kivo_SaveSystem::GetSavePath() { return (PersistentData::Directory() / kFileName).string(); }
std::string Kivo_SaveSystem::GetRejectedPath() { return GetSavePath() + kRejectedSuffix; }
int Kivo_SaveSystem::FailedSaves() { return State().failedSaves; }
const std::string& Kivo_SaveSystem::LastSaveFailure() { return State().lastFailure; }

std::string Kivo_SaveSystem::HashGenerator(std::string_view saveContent) { return Sha256::Hex(saveContent); }

std::string Kivo_SaveSystem::SaveObjectJSON() {
  const SaveData& record = CurrentRecord();
  const SaveData progress(record.Level, record.Coins, record.PlayersData, record.PellixAdsCounter,
                          record.PellixAdsConditionalCounter);
  return progress.ToJsonText();
}

SaveData& Kivo_SaveSystem::LoadedRecord() {
  if (!SaveData::Instance) {
    SaveData::Instance = std::make_shared<SaveData>();
    LoadProgress();
  }
  return *SaveData::Instance;
}

bool Kivo_SaveSystem::SaveProgress() {
  SaveData& record = CurrentRecord();
  record.hashOfSaveData = HashGenerator(SaveObjectJSON());
  const std::string path = GetSavePath();
  SaveState& state = State();
  if (state.keepUnreadFile) {
    RecordFailure("the save file " + path + " could not be read at start and is kept as it was");
    if (!state.keptFileReported) {
      state.keptFileReported = true;
      Log::Warning("Progress is not saved in this run: " + state.lastFailure);
    }
    return false;
  }
  std::string error;
  if (!FileIO::WriteAtomically(path, record.ToJsonText(), &error)) {
    RecordFailure(error);
    Log::Error("Game progress could not be saved (" + error + "); the previous save file is kept");
    return false;
  }
  return true;
}

SaveLoadStatus Kivo_SaveSystem::LoadProgress() {
  CurrentRecord();
  State().keepUnreadFile = false;  // each load decides afresh (the main menu's reset loads again)
  State().keptFileReported = false;
  const std::string path = GetSavePath();
  if (!FileIO::Exists(path)) {
    if (!SaveProgress()) return SaveLoadStatus::Failed;
    SharedUtils::ShowMessage_Kivo("Game save file successfully created at: " + path);
    return SaveLoadStatus::Created;
  }

  std::string error;
  std::error_code ec;
  std::optional<std::string> text;
  if (std::filesystem::is_regular_file(path, ec)) text = FileIO::Read(path, &error);
  else error = path + " is not a file";
  if (!text) {
    // Unreadable is not the same as modified: the file is left alone in case it is readable later.
    State().keepUnreadFile = true;
    Log::Error("The save file could not be read (" + error +
               "); playing on the defaults, and nothing is saved in this run so that the file is kept as it is");
    return SaveLoadStatus::Failed;
  }

  SaveLoadStatus status = SaveLoadStatus::Loaded;
  const std::optional<nlohmann::json> json = Json::Parse(*text);
  std::vector<std::string> skipped;
  if (!json || !SaveData::Instance->ApplyJson(*json, &skipped)) {
    Log::Warning("The save file " + path + " is not a JSON object");
    ResetProgress(*text);
    status = SaveLoadStatus::Reset;
  } else {
    if (!skipped.empty()) Log::Warning("The save file holds values of the wrong kind for " + JoinKeys(skipped));
    if (HashGenerator(SaveObjectJSON()) != SaveData::Instance->hashOfSaveData) {
      ResetProgress(*text);
      status = SaveLoadStatus::Reset;
    }
  }
  SharedUtils::ShowMessage_Kivo("Game save file successfully loaded from: " + path);
  return status;
}

void Kivo_SaveSystem::DeleteProgress() {
  const std::string path = GetSavePath();
  if (!FileIO::Exists(path)) return;
  std::string error;
  if (!FileIO::Remove(path, &error)) Log::Error("The save file could not be deleted: " + error);
}

}  // namespace mtb
