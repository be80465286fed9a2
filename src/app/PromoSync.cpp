/*
 * Drives the cross-promotion start from outside the game and collects its outcome. Apply writes
 * the options into the shared settings, Run starts the kit and steps the engine until the
 * catalogue fetch finishes or time runs out, Show requests one advert, and Report turns everything
 * into JSON. They must be called in that order, because Show and Report look up the live advert
 * component that Run brings into being. State is shared through the singletons, and only the
 * Result is passed along by the caller.
 */
#include "app/PromoSync.h"

#include <chrono>
#include <thread>

#include "ads/TG_PrivacyConsent.h"
#include "ads/TGSettings.h"
#include "ads/Tollgate.h"
#include "crosspromo/Kivo_Initializer.h"
#include "crosspromo/SharedUtils.h"
#include "kit/GameManager.h"
#include "kit/KivoSettings.h"
#include "platform/config/Config.h"
#include "platform/core/GameObject.h"

namespace mtb::app {
namespace {

using Json = nlohmann::ordered_json;

// Sets field from an enum member's name. Absent text counts as success and leaves the field alone;
// an unknown name also leaves it alone and lists the accepted names in the error.
template <class E>
bool ApplyName(const std::optional<std::string>& text, const char* what, E& field, std::string* error) {
  if (!text) return true;
  if (auto value = EnumFromName<E>(*text)) {
    field = *value;
    return true;
  }
  std::string names;
  for (const auto& [member, name] : EnumMembers<E>::list) names += (names.empty() ? "" : ", ") + std::string(name);
  if (error) *error = std::string("unknown ") + what + " '" + *text + "' (one of " + names + ")";
  return false;
}

// A negative index means that nothing was shown, and the advert's details then become null.
Json Shown(const PellixAds::ShownAd& ad) {
  Json j = Json::object();
  j["kind"] = EnumName(ad.kind);
  j["index"] = ad.index;
  j["project"] = ad.index < 0 ? Json() : Json(ad.project);
  j["name"] = ad.index < 0 ? Json() : Json(ad.name);
  j["promo"] = ad.index < 0 ? Json() : Json(ad.promo);
  return j;
}

}  // namespace

// Stops at the first value it cannot accept; settings written before that point keep their new
// values.
bool PromoSync::Apply(const Options& options, std::string* error) {
  KivoSettings& kit = KivoSettings::Instance();
  if (options.projectId) kit.ProjectID = *options.projectId;
  if (options.signature) {
    // One account signature: the kit's requests and the mediation package's send the same.
    kit.UserSignature = *options.signature;
    TGSettings::Instance().UserSignature = *options.signature;
  }
  if (!ApplyName(options.platform, "platform", kit.Platform, error)) return false;
  if (!ApplyName(options.brand, "brand", kit.Brand, error)) return false;
  if (!ApplyName(options.category, "category", kit.Category, error)) return false;
  if (options.httpTimeoutSeconds) {
    char text[32];
    // The configuration takes text, so the seconds are written with three decimals: 30 becomes
    // 30.000.
    std::snprintf(text, sizeof text, "%.3f", *options.httpTimeoutSeconds);
    if (!Config::Set("crossPromo.timeoutSeconds", text, error)) return false;
  }
  return true;
}

// Looked up afresh on each call, since the controller and its component may appear only while
// frames run. Callers must handle null.
PellixAds* PromoSync::Component() {
  Tollgate* controller = Tollgate::Instance();
  return controller ? controller->_PellixAds.Get() : nullptr;
}

PromoSync::Result PromoSync::Run(Engine& engine, const Options& options) {
  Result result;
  GameManager::Instance().InitializeGame();  // the kit's start: save file, controller object
  auto* sync = GameObject::Create("Kivo_Initializer")->AddComponent<Kivo_Initializer>();
  // A single wall-clock deadline covers both waiting loops below, so time spent on the project
  // sync is taken from the catalogue fetch.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(options.maxWallSeconds);
  // Advances the game by a fixed step, whatever real time has passed. The short sleep keeps the
  // loop from spinning, and the result says whether the deadline is still ahead.
  auto frame = [&] {
    engine.Frame(options.frameSeconds);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
    return std::chrono::steady_clock::now() < deadline;
  };
  // Once false it stays false: the second loop is then skipped and the result is marked as timed
  // out.
  bool inTime = true;
  while (inTime && !sync->report().placementsFinished) inTime = frame();
  // A consent component on the controller's object is taken as the sign that Initialize has
  // already run, which avoids a second start.
  Tollgate* controller = Tollgate::Instance();
  // The facade's gate starts the controller on the first advert request when the sync did not.
  if (controller && !controller->gameObject()->GetComponent<TG_PrivacyConsent>()) controller->Initialize();
  while (inTime) {
    if (controller && controller->_Privacy && controller->_Privacy->isShown()) {
      // Nobody answers a dialogue here: closing it keeps consent as stored and lets mediation start.
      controller->HideConsentDialogue();
    }
    PellixAds* ads = Component();
    // Tested before the next frame, so a fetch that is already finished costs no further step and
    // does not count as timed out.
    if (ads && ads->report().finished) break;
    inTime = frame();
  }
  result.project = sync->report().project;
  result.placements = sync->report().placements;
  // Without a component the catalogue text and the completed flag keep the defaults of Result.
  if (PellixAds* ads = Component()) {
    result.catalogue = ads->report().catalogue;
    result.fetchCompleted = ads->FetchCompleted;
  }
  result.timedOut = !inTime;
  return result;
}

PellixAds::ShownAd PromoSync::Show(AdTypes kind) {
  PellixAds* ads = Component();
  Tollgate* controller = Tollgate::Instance();
  PellixAds::ShownAd nothing;
  nothing.kind = kind;
  if (!ads || !controller) return nothing;
  // Clears the previous advert, so lastShown below can only tell of this request.
  ads->ForgetShown();
  switch (kind) {
    case AdTypes::ICON: controller->ShowCrosspromoIcon(); break;
    case AdTypes::BANNER: controller->ShowCrosspromoBanner(); break;
    case AdTypes::INTERSTITIAL: controller->ShowCrosspromoInterstitial(); break;
    case AdTypes::INTERSTITIALVIDEO: controller->ShowCrosspromoInterstitialVideo(); break;
    case AdTypes::NATIVE: controller->ShowCrosspromoNativeAd(); break;
    case AdTypes::VIDEO: controller->ShowCrosspromoVideo(); break;
    default: break;  // no cross-promotion advert of this kind
  }
  PellixAds::ShownAd shown = ads->lastShown();
  // Set again because the record may come back empty, and the report still has to name the kind
  // that was asked for.
  shown.kind = kind;
  return shown;
}

// Keys come out in the order they are inserted here. The lists are created before the component is
// looked at, so a start without one yields empty arrays and not absent keys.
Json PromoSync::Report(const Result& result, const std::vector<PellixAds::ShownAd>& shown) {
  Json j = Json::object();
  j["project"] = result.project;
  j["placements"] = result.placements;
  j["catalogue"] = result.catalogue;
  PellixAds* ads = Component();
  Json entries = Json::array(), dropped = Json::array(), failed = Json::array(), next = Json::object();
  Json downloaded = Json::array(), kept = Json::array(), deleted = Json::array();
  if (ads) {
    for (size_t i = 0; i < ads->crossPromoURLs.size(); ++i) {
      const CrossPromoURL& e = ads->crossPromoURLs[i];
      entries.push_back({{"index", i}, {"project", e.Project}, {"adType", e.AdType}, {"name", e.Name},
                         {"fileLink", e.FileLink}});
    }
    for (const DroppedMedia& d : ads->report().dropped) dropped.push_back({{"fileLink", d.fileLink}, {"reason", d.reason}});
    for (const auto& [link, why] : ads->report().failed) failed.push_back({{"fileLink", link}, {"error", why}});
    for (const std::string& link : ads->report().downloaded) downloaded.push_back(link);
    for (const std::string& link : ads->report().kept) kept.push_back(link);
    for (const std::string& folder : ads->report().deleted) deleted.push_back(folder);
  }
  // Peeked when the report is built, so after any shows already made: next names the advert that
  // would follow them, or null for a kind that has none.
  for (const auto& [kind, name] : EnumMembers<AdTypes>::list) {
    const PellixAds::ShownAd peek = ads ? ads->PeekNext(kind) : PellixAds::ShownAd();
    next[std::string(name)] =
        peek.index < 0 ? Json() : Json{{"index", peek.index}, {"project", peek.project}, {"name", peek.name}};
  }
  j["entries"] = entries;
  j["dropped"] = dropped;
  j["downloaded"] = downloaded;
  j["kept"] = kept;
  j["failed"] = failed;
  j["deleted"] = deleted;
  j["fetchCompleted"] = result.fetchCompleted;
  j["next"] = next;
  Json shows = Json::array();
  for (const PellixAds::ShownAd& ad : shown) shows.push_back(Shown(ad));
  j["shown"] = shows;
  return j;
}

}  // namespace mtb::app
