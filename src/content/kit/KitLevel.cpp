/*
 * Turns two kinds of JSON into checked structs: the "level" block of a level file, and the
 * gameplay settings that name the level files. Both readers walk the fields through JsonFields,
 * which collects failures while reading goes on. Only at the end is the result either handed out
 * whole or dropped for an error text, so a half-read struct never reaches a caller.
 */
#include "content/kit/KitLevel.h"

#include "content/levels/JsonFields.h"
#include "content/levels/LevelFile.h"
#include "crosspromo/EnumNames.h"
#include "platform/core/Resources.h"
#include "platform/storage/Json.h"

namespace mtb {
namespace {

// An array of texts; a missing one is empty unless required.
std::vector<std::string> Texts(JsonFields& fields, const char* key, bool required, size_t minCount = 0) {
  std::vector<std::string> texts;
  if (!fields.Has(key)) {
    // An absent optional key gives an empty list and no failure.
    if (required) fields.Fail(key, "expected an array of texts");
    return texts;
  }
  const nlohmann::json& array = fields.raw()[key];
  // With minCount 0 an empty array passes; with 1, as for objectives, it fails.
  bool good = array.is_array() && array.size() >= minCount;
  if (good)
    for (const auto& item : array) {
      if (!item.is_string()) {
        good = false;
        break;
      }
      texts.push_back(item.get<std::string>());
    }
  // Texts read before a bad item are still returned: ["a", 3] yields {"a"} plus a recorded
  // failure. Callers must therefore check the fields' ok() before using the list.
  if (!good) fields.Fail(key, "expected an array of at least " + std::to_string(minCount) + " texts");
  return texts;
}

}  // namespace

std::optional<KitLevel> KitLevel::Read(const LevelFile& file, std::string& error) {
  JsonFields root(file.source, file.file);
  auto block = root.Object("level", true);
  // Everything below dereferences the block, so this failure cannot wait for the check at the end.
  if (!block) {
    error = root.error();
    return std::nullopt;
  }
  JsonFields& f = *block;
  KitLevel level;
  level.name = f.String("name");
  level.brief = f.String("brief", std::string());
  level.objectives = Texts(f, "objectives", true, 1);
  if (auto timer = f.Object("timer", false)) {
    level.timer = true;
    level.minutes = timer->Integer("minutes", 0, 0, 600);
    level.seconds = timer->Integer("seconds", 0, 0, 59);
    // Both parts default to 0, so an empty "timer" object fails here as 0:00 does, while 0:01
    // passes. The ok() test keeps this message from being added to one about a bad minutes or
    // seconds value.
    if (timer->ok() && level.minutes == 0 && level.seconds == 0) timer->Fail("seconds", "a time limit must be longer than 0");
    f.Absorb(*timer);
  }
  for (JsonFields& line : f.Objects("rewards", false)) {
    RewardData reward;
    const std::string type = line.String("type", std::string("Coins"));
    if (auto t = EnumFromName<CurrencyTypes>(type)) reward.RewardType = *t;
    else line.Fail("type", "Coins or Other, not '" + type + "'");
    for (JsonFields& c : line.Objects("conditions", true, 1)) {
      const std::vector<float> range = c.Numbers("time", 2, 2);
      const int amount = c.Integer("amount", std::nullopt, 0, 1'000'000);
      // Equal bounds pass, so [50, 50] is a valid range; [60, 40] is not. The size test comes
      // first because the indexing needs two numbers.
      if (range.size() == 2 && (range[0] < 0 || range[1] > 100 || range[0] > range[1]))
        c.Fail("time", "expected [lower, upper] within 0…100");
      // A range refused just above is still stored, which does no harm: the recorded failure makes
      // Read drop the whole level.
      if (range.size() == 2) reward.RewardConditions.push_back(RewardInfo{{range[0], range[1]}, amount});
      // Failures climb one step at a time, condition to reward to block to root. Only root is
      // tested at the end, so a nested object left out here would lose its errors.
      line.Absorb(c);
    }
    f.Absorb(line);
    level.rewards.push_back(std::move(reward));
  }
  // Bounded to 0…100 only; the number of riders is not known here.
  level.primaryRider = f.Integer("primaryRider", 0, 0, 100);
  root.Absorb(f);
  if (!root.ok()) {
    error = root.error();
    return std::nullopt;
  }
  return level;
}

std::optional<GameplaySettings> GameplaySettings::Load(std::string& error) {
  const auto file = Resources::AssetsDirectory() / "kit" / "gameplay.json";
  auto json = Json::ReadFile(file, &error);
  if (!json) return std::nullopt;
  JsonFields f(*json, file.string());
  GameplaySettings s;
  s.levels = Texts(f, "levels", true, 1);
  s.survival = f.String("survival");
  // Passing the member's own value as the fallback keeps the defaults in one place, the struct's
  // initialisers.
  s.briefing = f.Bool("briefing", s.briefing);
  s.survivalBriefing = f.Bool("survivalBriefing", s.survivalBriefing);
  s.gameWinDelay = f.Number("gameWinDelay", s.gameWinDelay, 0, 60);
  s.gameLooseDelay = f.Number("gameLooseDelay", s.gameLooseDelay, 0, 60);
  s.rateCounter = f.Integer("rateCounter", s.rateCounter, 0, 1000);
  s.reasons = Texts(f, "reasons", false);
  if (!f.ok()) {
    error = f.error();
    return std::nullopt;
  }
  return s;
}

}  // namespace mtb
