#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/PlayerData.h"

namespace mtb {

// The player's progress, read and changed in place by every part of the game and written to the
// save file by Kivo_SaveSystem. Its JSON form has one key per field, in this order.
class SaveData {
 public:
  // The single in-memory record: absent until the game manager's first InitializeGame of a run,
  // and absent again in every new engine. Not part of the JSON form.
  static std::shared_ptr<SaveData> Instance;

  float MusicVolume = 1.0f;  // dB as given to the mixer; the main menu counts above -60 as on
  float SFXVolume = 1.0f;    // dB, same rules
  int32_t Level = 1;         // highest unlocked level, 1-based
  int32_t Coins = 0;
  std::vector<PlayerData> PlayersData;  // one per rider, in player selection's order
  int32_t PellixAdsCounter = 0;
  int32_t PellixAdsConditionalCounter = 0;
  std::string hashOfSaveData;  // lower-case hex SHA-256 of the progress form; "" until saved

  SaveData() = default;
  // The progress form: the given progress over the defaults (volumes 1.0, empty digest).
  SaveData(int32_t level, int32_t coins, std::vector<PlayerData> playersData, int32_t pellixAdsCounter,
           int32_t pellixAdsConditionalCounter);

  nlohmann::ordered_json ToJson() const;
  // The indented text the save file and the digest are made of.
  std::string ToJsonText() const;
  // Overwrites each field whose key `json` holds; missing keys leave fields as they are and
  // unknown keys are ignored. A key holding the wrong kind of value is skipped and named in
  // `skippedKeys` (the digest check then decides whether the file is trusted). False when `json`
  // is not an object at all.
  bool ApplyJson(const nlohmann::json& json, std::vector<std::string>* skippedKeys = nullptr);
};

}  // namespace mtb
