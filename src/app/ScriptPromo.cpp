/*
 * Checks and runs the promo and expect-events lines of a script. Check tests the words, and Run
 * then relies on that and dereferences the parsed values directly. A sync reads its options in
 * both steps through the same function, first for the error alone and then for the values. The
 * event count comes from the analytics file on disk, not from memory.
 */
#include <climits>
#include <cmath>
#include "app/ScriptPromo.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/PromoSync.h"
#include "crosspromo/SharedEnums.h"
#include "platform/core/Engine.h"
#include "platform/storage/PersistentData.h"

namespace mtb::app {
namespace {

constexpr const char* kSyncUsage =
    "usage: promo sync [--project-id N] [--signature S] [--platform P] [--brand B] [--category C]";

// Options come in name and value pairs after "promo sync", so a name without a value gives the
// usage text. A repeated option overwrites the earlier one, and one left out keeps the default
// from PromoSync::Options.
std::optional<std::string> ReadSyncOptions(const std::vector<std::string>& w, PromoSync::Options& options) {
  for (size_t i = 2; i < w.size(); i += 2) {
    if (i + 1 >= w.size()) return std::string(kSyncUsage);
    const std::string& key = w[i];
    const std::string& value = w[i + 1];
    if (key == "--project-id") {
      auto n = ParseNumber(value);
      // Range first: casting a number beyond int is undefined.
      if (!n || !(*n >= INT_MIN && *n <= INT_MAX) || *n != std::floor(*n)) return "promo sync needs a whole project id, not '" + value + "'";
      options.projectId = static_cast<int>(*n);
    } else if (key == "--signature") options.signature = value;
    else if (key == "--platform") options.platform = value;
    else if (key == "--brand") options.brand = value;
    else if (key == "--category") options.category = value;
    else return std::string(kSyncUsage);
  }
  return std::nullopt;
}

// Counts over the whole file, not from the start of the script as expect-log-count does. A file
// that cannot be opened yields no lines and so a count of 0.
size_t DesignEvents(const std::string& text) {
  std::ifstream in(PersistentData::Directory() / "analytics.jsonl");
  size_t count = 0;
  for (std::string line; std::getline(in, line);) {
    const auto event = nlohmann::json::parse(line, nullptr, false);
    // The object test has to come first: a line that is not valid JSON parses to a discarded
    // value, and value() throws on anything but an object.
    if (!event.is_object() || event.value("type", "") != "design") continue;
    const auto id = event.find("eventId");
    if (id != event.end() && id->is_string() && id->get<std::string>().find(text) != std::string::npos) ++count;
  }
  return count;
}

}  // namespace

bool ScriptPromo::Handles(std::string_view command) { return command == "promo" || command == "expect-events"; }

std::optional<std::string> ScriptPromo::Check(const std::vector<std::string>& w) {
  if (w[0] == "expect-events") {
    if (w.size() < 3) return std::string("usage: expect-events TEXT N");
    auto n = ParseNumber(w.back());
    // Checked against the range before the cast: a count beyond it ("1e300") is not a count.
    if (!n || *n < 0 || *n > 1e9 || *n != std::floor(*n))
      return "expect-events needs a whole count, not '" + w.back() + "'";
    return std::nullopt;
  }
  if (w.size() >= 2 && w[1] == "sync") {
    PromoSync::Options options;
    // Only the error matters here; the options filled in are thrown away and Run reads them again.
    return ReadSyncOptions(w, options);
  }
  if (w.size() == 3 && w[1] == "show") {
    if (!EnumFromName<AdTypes>(w[2])) return "promo show needs an advert kind (ICON, BANNER, …), not '" + w[2] + "'";
    return std::nullopt;
  }
  return std::string("usage: promo sync [OPTIONS] | promo show KIND");
}

std::string ScriptPromo::Run(const std::vector<std::string>& w, const std::function<void(float)>& frame) {
  if (w[0] == "expect-events") {
    // TEXT is every word between the command and the count.
    std::string text = w[1];
    // Stops before the last word, which is the count: "expect-events Promo Click 2" searches for
    // "Promo Click" and wants 2.
    for (size_t i = 2; i + 1 < w.size(); ++i) text += " " + w[i];
    const size_t want = static_cast<size_t>(*ParseNumber(w.back()));
    const size_t have = DesignEvents(text);
    if (have != want)
      return "expect-events: " + std::to_string(have) + " design events containing '" + text + "', expected " +
             std::to_string(want);
    return "";
  }
  if (w[1] == "show") {
    const PellixAds::ShownAd shown = PromoSync::Show(*EnumFromName<AdTypes>(w[2]));
    // One frame of a sixtieth of a second runs after the request, even when nothing was shown; a
    // negative index then fails the line.
    frame(1.0f / 60.0f);
    if (shown.index < 0) return "promo show " + w[2] + ": nothing was shown";
    return "";
  }
  PromoSync::Options options;
  // The result can be ignored because Check has already accepted the same words.
  ReadSyncOptions(w, options);
  std::string error;
  // The options have to be applied before the sync starts, and if that fails nothing is fetched.
  if (!PromoSync::Apply(options, &error)) return "promo sync: " + error;
  const PromoSync::Result result = PromoSync::Run(Engine::Current(), options);
  if (!result.fetchCompleted)
    return "promo sync: the start stopped (project " + result.project + ", catalogue " + result.catalogue + ")";
  return "";
}

}  // namespace mtb::app
