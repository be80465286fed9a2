/*
 * Turns the save record into JSON text and back. ToJson writes the fields in a fixed order, and
 * ApplyJson reads them key by key through readers that check a value fully before they assign it.
 * The save system takes its digest over this same text, so key order, indentation and number
 * format are part of the digest: changing one makes existing saves fail the comparison and be
 * reset.
 */
#include "kit/SaveData.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/core/NumberText.h"
#include "platform/core/PerEngine.h"

namespace mtb {

std::shared_ptr<SaveData> SaveData::Instance;

namespace {

// The record is a plain static, so without this a new engine in the same process would start with
// the previous one's progress.
const ResetWithEveryEngine g_resetRegistered([] { SaveData::Instance.reset(); });

constexpr int kIndent = 4;

// Floats are written in their shortest exact form ("-12.5", "0.1"), not as the longer double
// they widen to ("0.10000000149011612"), so the file stays readable and reads back exactly.
double ShortestDecimal(float value) {
  // NaN and infinity have no JSON number; the library writes them as null, which ReadFloat refuses
  // on the way back, leaving the field as it was.
  if (!std::isfinite(value)) return static_cast<double>(value);
  return NumberText::ParseDouble(NumberText::Shortest(value)).value_or(static_cast<double>(value));
}

// The library counts unsigned values as integers too, so they are handled first: a number above
// the int64 range would otherwise change sign. 2147483647 is accepted, 2147483648 is refused, and
// so is 3.0, which is stored as a float.
bool ReadInt(const nlohmann::json& value, int32_t& field) {
  if (value.is_number_integer() || value.is_number_unsigned()) {
    if (value.is_number_unsigned()) {
      const uint64_t u = value.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
      field = static_cast<int32_t>(u);
      return true;
    }
    const int64_t i = value.get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return false;
    field = static_cast<int32_t>(i);
    return true;
  }
  return false;
}

bool ReadFloat(const nlohmann::json& value, float& field) {
  if (!value.is_number()) return false;
  const double d = value.get<double>();
  // Checked before the cast, since converting a double beyond float's range is undefined. 1e39 is
  // refused.
  if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) return false;
  field = static_cast<float>(d);
  return true;
}

// The list is built aside and moved in at the end, so one bad entry keeps the whole old list. An
// entry without the key counts as locked.
bool ReadPlayers(const nlohmann::json& value, std::vector<PlayerData>& field) {
  if (!value.is_array()) return false;
  std::vector<PlayerData> players;
  players.reserve(value.size());
  for (const nlohmann::json& entry : value) {
    if (!entry.is_object()) return false;
    PlayerData player;
    if (auto it = entry.find("isUnlocked"); it != entry.end()) {
      if (!it->is_boolean()) return false;
      player.isUnlocked = it->get<bool>();
    }
    players.push_back(player);
  }
  field = std::move(players);
  return true;
}

}  // namespace

SaveData::SaveData(int32_t level, int32_t coins, std::vector<PlayerData> playersData, int32_t pellixAdsCounter,
                   int32_t pellixAdsConditionalCounter)
    : Level(level),
      Coins(coins),
      PlayersData(std::move(playersData)),
      PellixAdsCounter(pellixAdsCounter),
      PellixAdsConditionalCounter(pellixAdsConditionalCounter) {}

nlohmann::ordered_json SaveData::ToJson() const {
  // The ordered type keeps insertion order; the plain json type would sort the keys.
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["MusicVolume"] = ShortestDecimal(MusicVolume);
  json["SFXVolume"] = ShortestDecimal(SFXVolume);
  json["Level"] = Level;
  json["Coins"] = Coins;
  nlohmann::ordered_json players = nlohmann::ordered_json::array();
  for (const PlayerData& player : PlayersData) {
    nlohmann::ordered_json entry = nlohmann::ordered_json::object();
    entry["isUnlocked"] = player.isUnlocked;
    players.push_back(std::move(entry));
  }
  json["PlayersData"] = std::move(players);
  json["PellixAdsCounter"] = PellixAdsCounter;
  json["PellixAdsConditionalCounter"] = PellixAdsConditionalCounter;
  json["hashOfSaveData"] = hashOfSaveData;
  return json;
}

std::string SaveData::ToJsonText() const {
  // Invalid UTF-8 in a string is replaced instead of making dump throw, so saving cannot fail on
  // it.
  return ToJson().dump(kIndent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Fields are applied independently, and skipped ones do not turn the result false: {"Level": 3,
// "Coins": "5"} sets Level to 3, keeps Coins, reports "Coins" and returns true.
bool SaveData::ApplyJson(const nlohmann::json& json, std::vector<std::string>* skippedKeys) {
  if (!json.is_object()) return false;
  const auto apply = [&](const char* key, auto&& read) {
    auto it = json.find(key);
    if (it == json.end()) return;
    if (!read(*it) && skippedKeys) skippedKeys->emplace_back(key);
  };
  apply("MusicVolume", [&](const nlohmann::json& v) { return ReadFloat(v, MusicVolume); });
  apply("SFXVolume", [&](const nlohmann::json& v) { return ReadFloat(v, SFXVolume); });
  apply("Level", [&](const nlohmann::json& v) { return ReadInt(v, Level); });
  apply("Coins", [&](const nlohmann::json& v) { return ReadInt(v, Coins); });
  apply("PlayersData", [&](const nlohmann::json& v) { return ReadPlayers(v, PlayersData); });
  apply("PellixAdsCounter", [&](const nlohmann::json& v) { return ReadInt(v, PellixAdsCounter); });
  apply("PellixAdsConditionalCounter", [&](const nlohmann::json& v) { return ReadInt(v, PellixAdsConditionalCounter); });
  apply("hashOfSaveData", [&](const nlohmann::json& v) {
    if (!v.is_string()) return false;
    hashOfSaveData = v.get<std::string>();
    return true;
  });
  return true;
}

}  // namespace mtb
