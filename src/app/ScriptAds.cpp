/*
 * Checks and runs the advert, consent and analytics lines of a script. Handles claims a line by
 * its first word, Check tests its words, and Run then carries it out and answers with an empty
 * string or the reason for the failure. The tables of names below tie the two halves together:
 * Check looks a name up, and Run calls or reads what the same entry points to. Run dereferences
 * parsed numbers and enum names without testing them again, so a line must have passed Check
 * first. The one state kept between lines is whether the kit has been brought up.
 */
#include "app/ScriptAds.h"

#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "ads/AdsManager.h"
#include "ads/TGSettings.h"
#include "ads/TG_PrivacyConsent.h"
#include "ads/Tollgate.h"
#include "app/CommandLine.h"
#include "crosspromo/EnumNames.h"
#include "crosspromo/SharedUtils.h"
#include "kit/GameManager.h"
#include "kit/KivoSettings.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/net/WebRequest.h"
#include "platform/storage/PlayerPrefs.h"

namespace mtb::app {
namespace {

using Json = nlohmann::json;

// Takes words from index from up to but not including to, with one space between them; an empty
// range gives empty text. For the words "expect-log-count no fill 3", the range 1 to 3 gives "no
// fill".
std::string Join(const std::vector<std::string>& words, size_t from, size_t to) {
  std::string text;
  for (size_t i = from; i < to && i < words.size(); ++i) text += (i > from ? " " : "") + words[i];
  return text;
}

// The value of a settings field from its text: JSON when it reads as such, else the text itself.
Json Value(const std::string& text) {
  // Parsing with exceptions off yields a discarded value for text that is not JSON, and that text
  // is then kept as a string. So true becomes a boolean and 12 a number, while Trail Kings stays
  // text.
  Json value = Json::parse(text, nullptr, false);
  return value.is_discarded() ? Json(text) : value;
}

// The names Check accepts after kit. Run passes the name on as the JSON key for
// KivoSettings::ReadJson, so the spelling here has to be the one ReadJson knows.
const std::set<std::string, std::less<>>& KitFields() {
  static const std::set<std::string, std::less<>> fields = {
      "UserSignature", "ProjectID", "ProjectName", "CompanyName", "BundleIdentifier", "AppleID", "ProjectVersion",
      "Brand", "Category", "Platform", "Icon", "EnableAdvertisements", "EnableTestAds", "EnableCrossPromo",
      "EnableLogs", "RateUs_Google", "RateUs_Amazon", "RateUs_Apple", "MoreGames_Google", "MoreGames_Amazon",
      "MoreGames_Apple", "SocialMedia_Facebook", "SocialMedia_Instagram", "SocialMedia_Youtube", "PromoText_1",
      "PromoText_2", "PromoText_3", "FadeTransition", "DefaultTimeScale", "PauseTimeScale", "LockLevels",
      "PlayableLevels", "LockPlayers", "TotalPlayers"};
  return fields;
}

// Pointers to members let one lookup serve whichever controller exists when the line runs. Check
// tests a name with count, and Run fetches it with at, which throws for a name that is not in the
// table.
const std::map<std::string, bool Tollgate::*, std::less<>>& TollgateFlags() {
  static const std::map<std::string, bool Tollgate::*, std::less<>> flags = {
      {"IsInitialized", &Tollgate::IsInitialized},
      {"ConsentGiven", &Tollgate::ConsentGiven},
      {"isBannerLoaded", &Tollgate::isBannerLoaded},
      {"isInterstitialLoaded", &Tollgate::isInterstitialLoaded},
      {"isRewardedVideoAvailable", &Tollgate::isRewardedVideoAvailable},
      {"canShowAd", &Tollgate::canShowAd}};
  return flags;
}

// The AdsManager operations that take a placement name, and those without arguments.
const std::map<std::string, void (*)(PlacementNames), std::less<>>& PlacementOps() {
  static const std::map<std::string, void (*)(PlacementNames), std::less<>> ops = {
      {"ShowAdvertisement", &AdsManager::ShowAdvertisement},
      {"ShowHouseAdvertisement", &AdsManager::ShowHouseAdvertisement},
      {"ShowHouseAdvertisementConditional", &AdsManager::ShowHouseAdvertisementConditional},
      {"ShowBanner", &AdsManager::ShowBanner}};
  return ops;
}

const std::map<std::string, void (*)(), std::less<>>& PlainOps() {
  // The lambda drops whatever IsRewardVideoAvailable returns, so that the call fits the table's
  // void signature; being captureless, it converts to a plain function pointer.
  static const std::map<std::string, void (*)(), std::less<>> ops = {
      {"HideBanner", &AdsManager::HideBanner},
      {"ShowRewardedVideo", &AdsManager::ShowRewardedVideo},
      {"IsRewardVideoAvailable", [] { AdsManager::IsRewardVideoAvailable(); }},
      {"ShowCrosspromoIcon", &AdsManager::ShowCrosspromoIcon},
      {"HideCrosspromoIcon", &AdsManager::HideCrosspromoIcon},
      {"ShowCrosspromoVideo", &AdsManager::ShowCrosspromoVideo},
      {"HideCrosspromoVideo", &AdsManager::HideCrosspromoVideo},
      {"ShowCrosspromoNativeAd", &AdsManager::ShowCrosspromoNativeAd},
      {"HideCrosspromoNativeAd", &AdsManager::HideCrosspromoNativeAd}};
  return ops;
}

const std::map<std::string, void (*)(int32_t), std::less<>>& LevelOps() {
  static const std::map<std::string, void (*)(int32_t), std::less<>> ops = {
      {"LevelStartEvent", &AdsManager::LevelStartEvent},
      {"LevelCompletedEvent", &AdsManager::LevelCompletedEvent},
      {"LevelFailedEvent", &AdsManager::LevelFailedEvent}};
  return ops;
}

// A number without a fraction that fits an int32_t, else nullopt: 3 passes and 2.5 does not. The
// range is tested before the cast, because casting a double outside the target type is undefined.
// NaN differs from itself and fails the floor comparison, and infinity fails the range.
std::optional<int32_t> Whole(const std::string& text) {
  auto number = ParseNumber(text);
  if (!number || *number != std::floor(*number) || std::fabs(*number) > 2147483647.0) return std::nullopt;
  return static_cast<int32_t>(*number);
}

// Has to accept exactly the operations RunAds can dispatch. RunAds indexes the words and
// dereferences the parsed values on the strength of these tests, so a new operation needs both its
// argument check here and its branch there.
std::optional<std::string> CheckAds(const std::vector<std::string>& w) {
  if (w.size() < 2) return "usage: ads OP [ARGS]";
  const std::string& op = w[1];
  const size_t args = w.size() - 2;
  // ShowAds takes a placement name like the others but is missing from PlacementOps, because
  // RunAds first has to turn the name into a placement from the kit settings.
  if (op == "ShowAds" || PlacementOps().count(op)) {
    if (args != 1) return "usage: ads " + op + " PLACEMENT";
    if (!EnumFromName<PlacementNames>(w[2])) return "ads " + op + ": no placement named '" + w[2] + "'";
    return std::nullopt;
  }
  if (PlainOps().count(op) || op == "Initialize" || op == "ShowConsentDialogue" || op == "HideConsentDialogue") {
    if (args != 0) return "usage: ads " + op;
    return std::nullopt;
  }
  if (LevelOps().count(op)) {
    if (args != 1 || !Whole(w[2])) return "usage: ads " + op + " LEVEL (a whole number)";
    return std::nullopt;
  }
  if (op == "SceneLoadEvent") {
    // The level is optional and is read only when two arguments are present, so w[3] is never
    // touched on a shorter line. "ads SceneLoadEvent Menu 3" has four words, which is the size
    // RunAds tests for to pass the level on.
    if (args < 1 || args > 2 || (args == 2 && !Whole(w[3]))) return "usage: ads SceneLoadEvent SCENE [LEVEL]";
    return std::nullopt;
  }
  if (op == "CrossPromoAdDisplayed" || op == "CrossPromoAdClicked") {
    // There is no upper limit, as every word after KIND belongs to the app name; RunAds joins them
    // again.
    if (args < 2) return "usage: ads " + op + " KIND APP";
    if (!EnumFromName<AdTypes>(w[2])) return "ads " + op + ": no advert kind named '" + w[2] + "'";
    return std::nullopt;
  }
  return "ads: no operation named '" + op + "'";
}

}  // namespace

bool ScriptAds::Handles(std::string_view command) {
  static const std::set<std::string, std::less<>> commands = {"ads", "kit", "tg", "placement", "pause", "resume",
                                                               "wait-web", "expect-log-count", "expect"};
  return commands.count(command) != 0;
}

// Needs at least the command word: w[0] is read at once, and the unsigned subtraction would wrap
// around on an empty list.
std::optional<std::string> ScriptAds::Check(const std::vector<std::string>& w) {
  const std::string& name = w[0];
  const size_t args = w.size() - 1;
  if (name == "ads") return CheckAds(w);
  if (name == "kit" || name == "tg") {
    // More than two arguments are fine, since Run joins the rest into one value. Only kit names
    // are looked up here; a tg name is first judged by TGSettings::SetField when the line runs.
    if (args < 2) return "usage: " + name + " FIELD VALUE";
    if (name == "kit" && !KitFields().count(w[1])) return "kit: the kit settings have no field '" + w[1] + "'";
    return std::nullopt;
  }
  if (name == "placement") {
    if (args != 3) return "usage: placement NAME true|false Network|CrossPromo|Both";
    if (!EnumFromName<PlacementNames>(w[1])) return "placement: no placement named '" + w[1] + "'";
    if (w[2] != "true" && w[2] != "false") return "placement: USE is true or false, not '" + w[2] + "'";
    if (!EnumFromName<PlacementTypes>(w[3])) return "placement: no placement type named '" + w[3] + "'";
    return std::nullopt;
  }
  if (name == "pause" || name == "resume") return args == 0 ? std::nullopt : std::optional<std::string>("usage: " + name);
  if (name == "wait-web") {
    if (args > 1) return "usage: wait-web [SECONDS]";
    if (args == 1 && (!ParseNumber(w[1]) || *ParseNumber(w[1]) <= 0)) return "wait-web needs seconds above 0, not '" + w[1] + "'";
    return std::nullopt;
  }
  if (name == "expect-log-count") {
    if (args < 2) return "usage: expect-log-count TEXT N";
    // The count is the last word and everything between it and the command is the text, so the
    // text may itself contain spaces or numbers.
    auto n = Whole(w.back());
    if (!n || *n < 0) return "expect-log-count needs a count (0 or more) last, not '" + w.back() + "'";
    return std::nullopt;
  }
  if (name == "expect") {
    if (args < 2) return "usage: expect NAME VALUE";
    const std::string& what = w[1];
    // rfind with position 0 can match only at the start, which makes it a prefix test. A pref key
    // is not looked up here, because whether it exists is known only when the line runs.
    if (what == "timeScale" || what.rfind("pref.", 0) == 0 || what == "consent.region" || what == "consent.shown")
      return std::nullopt;
    // "tollgate." is nine characters long, so tollgate.canShowAd leaves canShowAd for the lookup.
    if (what.rfind("tollgate.", 0) == 0 && TollgateFlags().count(what.substr(9))) return std::nullopt;
    return "expect: nothing named '" + what + "' (timeScale, pref.KEY, tollgate.FIELD, consent.region, consent.shown)";
  }
  return "unknown command '" + name + "'";
}

std::string ScriptAds::RunAds(const std::vector<std::string>& w) {
  // The flag belongs to this object, so the same ScriptAds has to serve the whole script for the
  // kit to be initialised once. It is set before the operation is tried and stays set even if that
  // operation fails.
  if (!kitUp_) {
    kitUp_ = true;
    GameManager::Instance().InitializeGame();
  }
  const std::string& op = w[1];
  if (op == "ShowAds") {
    // A placement that the settings do not define only produces a warning. The command still
    // counts as successful, so a script that cares has to test for the effect itself.
    const PlacementNames name = *EnumFromName<PlacementNames>(w[2]);
    if (auto placement = KivoSettings::GetPlacementByName(name)) AdsManager::ShowAds(*placement);
    else SharedUtils::ShowWarning_Kivo("Placement not defined for " + EnumName(name) + " in KivoSettings !");
  } else if (auto it = PlacementOps().find(op); it != PlacementOps().end()) {
    it->second(*EnumFromName<PlacementNames>(w[2]));
  } else if (auto plain = PlainOps().find(op); plain != PlainOps().end()) {
    plain->second();
  } else if (auto level = LevelOps().find(op); level != LevelOps().end()) {
    level->second(*Whole(w[2]));
  } else if (op == "SceneLoadEvent") {
    if (w.size() == 4) AdsManager::SceneLoadEvent(w[2], *Whole(w[3]));
    else AdsManager::SceneLoadEvent(w[2]);
  } else {
    // The operations left over are the controller's own and need a live instance; without one the
    // line fails instead of being skipped.
    Tollgate* controller = Tollgate::Instance();
    if (!controller) return "ads " + op + ": no mediation controller exists";
    if (op == "Initialize") controller->Initialize();
    else if (op == "ShowConsentDialogue") controller->ShowConsentDialogue();
    else if (op == "HideConsentDialogue") controller->HideConsentDialogue();
    else if (op == "CrossPromoAdDisplayed") controller->CrossPromoAdDisplayed(*EnumFromName<AdTypes>(w[2]), Join(w, 3, w.size()));
    else if (op == "CrossPromoAdClicked") controller->CrossPromoAdClicked(*EnumFromName<AdTypes>(w[2]), Join(w, 3, w.size()));
  }
  return {};
}

std::string ScriptAds::Run(const std::vector<std::string>& w, const std::function<void(float)>& frame, uint64_t logStart) {
  const std::string& name = w[0];
  if (name == "ads") return RunAds(w);
  if (name == "kit") {
    // The nested braces form an object with one key: "kit LockLevels false" becomes {"LockLevels":
    // false}.
    Json fields = {{w[1], Value(Join(w, 2, w.size()))}};
    std::string error;
    if (!KivoSettings::Instance().ReadJson(fields, error)) return "kit: " + error;
    KivoSettings::OverrideSharedData();
    return {};
  }
  if (name == "tg") {
    // Unlike kit, the joined text goes on as it stands, with no JSON conversion on this side.
    std::string error;
    if (!TGSettings::SetField(w[1], Join(w, 2, w.size()), &error)) return "tg: " + error;
    return {};
  }
  if (name == "placement") {
    const AdPlacements placement(w[2] == "true", *EnumFromName<PlacementNames>(w[1]), *EnumFromName<PlacementTypes>(w[3]));
    // A reference, so the edit lands in the settings that later lookups use. Only the first entry
    // with the name is replaced, which the replaced flag ensures; if there is none, the new
    // placement goes to the end.
    auto& list = KivoSettings::Instance().AdPlacement;
    bool replaced = false;
    for (AdPlacements& p : list)
      if (!replaced && p.PlacementName == placement.PlacementName) {
        p = placement;
        replaced = true;
      }
    if (!replaced) list.push_back(placement);
    return {};
  }
  if (name == "pause" || name == "resume") {
    Application::Pause(name == "pause");
    return {};
  }
  if (name == "wait-web") {
    const double limit = w.size() > 1 ? *ParseNumber(w[1]) : 10.0;
    // The limit is measured on the steady clock because frame(0) adds no game time that could run
    // out. It is fixed before the first frame, so that frame counts towards it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    // A routine started by the last command sends its request in the next frame's routine phase.
    frame(0);
    while (WebRequest::PendingCount() > 0) {
      if (std::chrono::steady_clock::now() > until)
        return "wait-web: " + std::to_string(WebRequest::PendingCount()) + " web request(s) still pending after " +
               w.back() + " s";
      // Gives the pending requests a moment to progress instead of spinning through frames at full
      // speed.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      frame(0);
    }
    frame(0);  // what waited on the last answer goes on
    return {};
  }
  if (name == "expect-log-count") {
    const std::string text = Join(w, 1, w.size() - 1);
    // Check has refused negative counts, so the cast to an unsigned type keeps the value.
    const size_t expected = static_cast<size_t>(*Whole(w.back()));
    const size_t found = Log::CountContaining(text, logStart);
    if (found != expected)
      return "expect-log-count: " + std::to_string(found) + " lines contain \"" + text + "\", not " + std::to_string(expected);
    return {};
  }
  // expect NAME VALUE
  const std::string& what = w[1];
  const std::string expected = Join(w, 2, w.size());
  std::string actual;
  if (what == "timeScale") {
    // Check lets any text through for timeScale, so a value that is not a number is reported only
    // here.
    auto number = ParseNumber(expected);
    if (!number) return "expect timeScale: '" + expected + "' is not a number";
    if (std::fabs(Time::timeScale() - *number) <= 1e-6) return {};
    actual = std::to_string(Time::timeScale());
  } else if (what.rfind("pref.", 0) == 0) {
    const std::string key = what.substr(5);
    // A missing key reads as the word absent, so "expect pref.KEY absent" passes for it and a
    // numeric expectation fails.
    if (!PlayerPrefs::HasKey(key)) {
      actual = "absent";
    } else if (auto number = ParseNumber(expected)) {
      // NAN and INT32_MIN are the fallbacks that mark a type the getter had no value for. The int
      // is tested against its marker before it is compared; NaN needs no test, as its comparison
      // with the tolerance is false.
      const float asFloat = PlayerPrefs::GetFloat(key, NAN);
      const int asInt = PlayerPrefs::GetInt(key, INT32_MIN);
      if ((asInt != INT32_MIN && std::fabs(asInt - *number) <= 1e-6) || std::fabs(asFloat - *number) <= 1e-6) return {};
      // Picks the readable form for the message: the int, else the string when no float was read,
      // else the float. A string pref holding 12 can still match an expected 12 in the text
      // comparison at the end.
      actual = asInt != INT32_MIN ? std::to_string(asInt) : std::isnan(asFloat) ? PlayerPrefs::GetString(key) : std::to_string(asFloat);
    } else {
      actual = PlayerPrefs::GetString(key);
    }
  } else if (what.rfind("tollgate.", 0) == 0) {
    Tollgate* controller = Tollgate::Instance();
    // Without a controller the flag reads none, which a script can expect and which differs from
    // false.
    actual = !controller ? "none" : controller->*TollgateFlags().at(what.substr(9)) ? "true" : "false";
  } else {
    Tollgate* controller = Tollgate::Instance();
    // Consent may be missing because there is no controller or because the controller has none
    // yet. Both give region none and shown false.
    TG_PrivacyConsent* consent = controller ? controller->_Privacy.Get() : nullptr;
    if (what == "consent.region") actual = consent ? EnumName(consent->Region) : "none";
    else actual = consent && consent->isShown() ? "true" : "false";
  }
  // An exact, case-sensitive text comparison: a flag matches true but not True. Numbers within the
  // tolerance have already returned above.
  if (actual == expected) return {};
  return "expect " + what + ": expected \"" + expected + "\" but it is \"" + actual + "\"";
}

}  // namespace mtb::app
