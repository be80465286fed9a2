// The save file as the game finds it at start-up: whatever bytes lie in SavedGame.json.
// Loading never fails on a readable file, and whatever it ends with (the file's progress, or the
// defaults after a reset) is saved and loaded back unchanged, with a matching digest.
#include <fstream>
#include <memory>

#include "FuzzSupport.h"
#include "kit/Kivo_SaveSystem.h"
#include "kit/SaveData.h"

using namespace mtb;

namespace {
bool SameProgress(const SaveData& a, const SaveData& b) {
  if (a.PlayersData.size() != b.PlayersData.size()) return false;
  for (size_t i = 0; i < a.PlayersData.size(); ++i)
    if (a.PlayersData[i].isUnlocked != b.PlayersData[i].isUnlocked) return false;
  return a.MusicVolume == b.MusicVolume && a.SFXVolume == b.SFXVolume && a.Level == b.Level && a.Coins == b.Coins &&
         a.PellixAdsCounter == b.PellixAdsCounter && a.PellixAdsConditionalCounter == b.PellixAdsConditionalCounter &&
         a.hashOfSaveData == b.hashOfSaveData;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = fuzz::Prepare() / Kivo_SaveSystem::kFileName;
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  SaveData::Instance = std::make_shared<SaveData>();
  const SaveLoadStatus first = Kivo_SaveSystem::LoadProgress();
  MTB_FUZZ_CHECK(first == SaveLoadStatus::Loaded || first == SaveLoadStatus::Reset);
  const SaveData loaded = *SaveData::Instance;

  MTB_FUZZ_CHECK(Kivo_SaveSystem::SaveProgress());
  SaveData::Instance = std::make_shared<SaveData>();
  MTB_FUZZ_CHECK(Kivo_SaveSystem::LoadProgress() == SaveLoadStatus::Loaded);
  MTB_FUZZ_CHECK(SameProgress(*SaveData::Instance, loaded));
  SaveData::Instance.reset();
  return 0;
}
