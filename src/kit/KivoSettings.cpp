/*
 * Loads the kit's settings once per engine run, answers questions about them and lets a few values
 * be overridden in memory. Instance() makes the one object on first use, from the stored asset or
 * from the built-in defaults, and the static getters and setters go through it. ReadJson fills an
 * object through FieldReader, which checks the kind and range of a value before storing it and
 * remembers the first failure. Overrides change that one object, so later getter calls see them,
 * but SharedUtils holds separate copies that OverrideSharedData has to refresh.
 */
#include "kit/KivoSettings.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "crosspromo/SharedUtils.h"
#include "platform/core/Log.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Resources.h"

namespace mtb {
namespace {

// A new run starts again from the stored asset: run-time overrides are forgotten.
std::unique_ptr<KivoSettings>& Loaded() {
  static PerEngine<std::unique_ptr<KivoSettings>> instance;
  return *instance;
}

// Reads the authored fields one by one; the first bad one stops the read with its name.
class FieldReader {
 public:
  // Both references are kept, not copied, so the reader must not outlive the JSON object or the
  // error text; ReadJson keeps it on its own stack.
  FieldReader(const nlohmann::json& json, std::string& error) : json_(json), error_(error) {}

  bool ok() const { return ok_; }

  // A Read overload hands Visit a parser that stores the value only after its checks pass, so a
  // refused value leaves the field as it was. Nothing is converted: 1 or "true" is refused for a
  // switch.
  void Read(const char* key, bool& field) {
    Visit(key, [&](const nlohmann::json& v) {
      if (!v.is_boolean()) return Fail(key, "true or false");
      field = v.get<bool>();
      return true;
    });
  }
  void Read(const char* key, int32_t& field) {
    Visit(key, [&](const nlohmann::json& v) {
      // Unsigned values are compared as such: read as signed, 2^64 - 1 would pass as -1.
      const bool tooLarge = v.is_number_unsigned() &&
                            v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
      // The range test on unsigned values comes before the signed reads, which are then exact.
      // 3000000000 arrives unsigned, exceeds 2147483647 and is refused; 3.0 is refused too,
      // because it is held as a floating-point number.
      if (!v.is_number_integer() || tooLarge || v.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
          v.get<int64_t>() > std::numeric_limits<int32_t>::max())
        return Fail(key, "a whole number");
      field = static_cast<int32_t>(v.get<int64_t>());
      return true;
    });
  }
  void Read(const char* key, float& field) {
    Visit(key, [&](const nlohmann::json& v) {
      // A finite double beyond the float range would become an infinite time scale.
      if (!v.is_number() || !std::isfinite(v.get<double>()) ||
          std::abs(v.get<double>()) > std::numeric_limits<float>::max())
        return Fail(key, "a number");
      field = static_cast<float>(v.get<double>());
      return true;
    });
  }
  void Read(const char* key, std::string& field) {
    Visit(key, [&](const nlohmann::json& v) {
      if (!v.is_string()) return Fail(key, "a text");
      field = v.get<std::string>();
      return true;
    });
  }
  void Read(const char* key, std::vector<std::string>& field) {
    Visit(key, [&](const nlohmann::json& v) {
      if (!v.is_array()) return Fail(key, "a list of texts");
      // The texts are gathered in a local list and moved over at the end, so one bad element
      // leaves the whole field untouched rather than half filled.
      std::vector<std::string> values;
      for (const auto& e : v) {
        if (!e.is_string()) return Fail(key, "a list of texts");
        values.push_back(e.get<std::string>());
      }
      field = std::move(values);
      return true;
    });
  }
  template <class E>
  void ReadEnum(const char* key, E& field) {
    Visit(key, [&](const nlohmann::json& v) { return ParseEnum(key, v, field); });
  }
  void Read(const char* key, std::vector<AdPlacements>& field) {
    Visit(key, [&](const nlohmann::json& v) {
      if (!v.is_array()) return Fail(key, "a list of placements");
      std::vector<AdPlacements> placements;
      for (size_t i = 0; i < v.size(); ++i) {
        const nlohmann::json& row = v[i];
        // The row's position goes into the reported name, counted from 0: a bad name in the third
        // row is reported as AdPlacement[2].PlacementName.
        const std::string where = std::string(key) + "[" + std::to_string(i) + "]";
        if (!row.is_object()) return Fail(where.c_str(), "an object with Use, PlacementName and PlacementType");
        // A key left out of the row keeps its default from AdPlacements.
        AdPlacements placement;
        if (row.contains("Use")) {
          if (!row["Use"].is_boolean()) return Fail((where + ".Use").c_str(), "true or false");
          placement.Use = row["Use"].get<bool>();
        }
        if (row.contains("PlacementName") && !ParseEnum((where + ".PlacementName").c_str(), row["PlacementName"], placement.PlacementName))
          return false;
        if (row.contains("PlacementType") && !ParseEnum((where + ".PlacementType").c_str(), row["PlacementType"], placement.PlacementType))
          return false;
        placements.push_back(placement);
      }
      field = std::move(placements);
      return true;
    });
  }

 private:
  template <class Parse>
  void Visit(const char* key, Parse&& parse) {
    // Once one field has failed, the remaining reads do nothing, which lets ReadJson call them in
    // a plain row and test ok() once at the end. A missing key is not a failure. The parser's
    // result can be dropped here, since Fail has already cleared ok_.
    if (!ok_) return;
    auto it = json_.find(key);
    if (it == json_.end()) return;
    parse(*it);
  }

  // Enumerations are written by member name ("Google") or by number (0).
  template <class E>
  bool ParseEnum(const char* key, const nlohmann::json& v, E& field) {
    // Both forms end in an optional, so an unknown name and a value of another kind, such as true
    // or 1.5, share the one failure below.
    std::optional<E> parsed;
    if (v.is_string()) parsed = EnumFromName<E>(v.get<std::string>());
    else if (v.is_number_integer()) parsed = EnumFromNumber<E>(v.get<int64_t>());
    if (!parsed) {
      std::string names;
      for (const auto& [member, name] : EnumMembers<E>::list) names += (names.empty() ? "" : ", ") + std::string(name);
      return Fail(key, "one of " + names);
    }
    field = *parsed;
    return true;
  }

  // Keeps the first message only and always returns false, so that a parser can report and leave
  // in a single return statement.
  bool Fail(const char* key, const std::string& expected) {
    if (ok_) error_ = std::string("field \"") + key + "\" must be " + expected;
    ok_ = false;
    return false;
  }

  const nlohmann::json& json_;
  std::string& error_;
  bool ok_ = true;
};

}  // namespace

// Fields are written straight into this object in the order below, so after a failure those read
// before the bad one keep their new values. The two campaign values have no key here and keep
// their defaults until OverrideProjectSettings sets them.
bool KivoSettings::ReadJson(const nlohmann::json& json, std::string& error) {
  if (!json.is_object()) {
    error = "the settings must be a JSON object";
    return false;
  }
  FieldReader r(json, error);
  r.Read("UserSignature", UserSignature);
  r.Read("ProjectID", ProjectID);
  r.Read("ProjectName", ProjectName);
  r.Read("CompanyName", CompanyName);
  r.Read("BundleIdentifier", BundleIdentifier);
  r.Read("AppleID", AppleID);
  r.Read("ProjectVersion", ProjectVersion);
  r.ReadEnum("Brand", Brand);
  r.ReadEnum("Category", Category);
  r.ReadEnum("Platform", Platform);
  r.Read("Icon", Icon);
  r.Read("EnableAdvertisements", EnableAdvertisements);
  r.Read("EnableTestAds", EnableTestAds);
  r.Read("EnableCrossPromo", EnableCrossPromo);
  r.Read("EnableLogs", EnableLogs);
  r.Read("RateUs_Google", RateUs_Google);
  r.Read("RateUs_Amazon", RateUs_Amazon);
  r.Read("RateUs_Apple", RateUs_Apple);
  r.Read("MoreGames_Google", MoreGames_Google);
  r.Read("MoreGames_Amazon", MoreGames_Amazon);
  r.Read("MoreGames_Apple", MoreGames_Apple);
  r.Read("SocialMedia_Facebook", SocialMedia_Facebook);
  r.Read("SocialMedia_Instagram", SocialMedia_Instagram);
  r.Read("SocialMedia_Youtube", SocialMedia_Youtube);
  r.Read("PromoText_1", PromoText_1);
  r.Read("PromoText_2", PromoText_2);
  r.Read("PromoText_3", PromoText_3);
  r.Read("InterstitialAds", InterstitialAds);
  r.Read("VideoAds", VideoAds);
  r.Read("FadeTransition", FadeTransition);
  r.Read("DefaultTimeScale", DefaultTimeScale);
  r.Read("PauseTimeScale", PauseTimeScale);
  r.Read("LockLevels", LockLevels);
  r.Read("PlayableLevels", PlayableLevels);
  r.Read("LockPlayers", LockPlayers);
  r.Read("TotalPlayers", TotalPlayers);
  r.Read("AdPlacement", AdPlacement);
  return r.ok();
}

KivoSettings& KivoSettings::Instance() {
  // A reference to the stored pointer, so that filling it below is remembered for the next call.
  std::unique_ptr<KivoSettings>& instance = Loaded();
  if (instance) return *instance;
  // The settings keep their own copy, so run-time overrides survive the resource cache being
  // cleared and nobody else can see a half-overridden asset.
  if (KivoSettings* stored = Resources::Load<KivoSettings>(kResourcePath)) {
    instance = std::make_unique<KivoSettings>(*stored);
  } else {
    Log::Warning(std::string("No usable kit settings at Resources/") + kResourcePath +
                 ".json; using the built-in defaults");
    instance = std::make_unique<KivoSettings>();
    // This object did not come from the resource loader, so its asset name is filled in by hand.
    instance->name = kAssetName;
  }
  return *instance;
}

// The first getter to run in an engine triggers the load. Results are copies, so a caller that
// keeps one misses later overrides.
std::string KivoSettings::GetSignature() { return Instance().UserSignature; }
int32_t KivoSettings::GetProjectID() { return Instance().ProjectID; }
Platforms KivoSettings::GetPlatform() { return Instance().Platform; }
Brands KivoSettings::GetBrand() { return Instance().Brand; }
bool KivoSettings::IsAdvertisementsEnabled() { return Instance().EnableAdvertisements; }
bool KivoSettings::IsCrossPromoEnabled() { return Instance().EnableCrossPromo; }
bool KivoSettings::EnableFadeTransition() { return Instance().FadeTransition; }
float KivoSettings::GetDefaultTimeScale() { return Instance().DefaultTimeScale; }
float KivoSettings::GetPauseTimeScale() { return Instance().PauseTimeScale; }
int32_t KivoSettings::GetPlayableLevels() { return Instance().PlayableLevels; }
bool KivoSettings::GetLockLevels() { return Instance().LockLevels; }
int32_t KivoSettings::GetTotalPlayers() { return Instance().TotalPlayers; }
bool KivoSettings::GetLockPlayers() { return Instance().LockPlayers; }
std::string KivoSettings::GetFacebookURL() { return Instance().SocialMedia_Facebook; }
std::string KivoSettings::GetInstagramURL() { return Instance().SocialMedia_Instagram; }
std::string KivoSettings::GetYoutubeURL() { return Instance().SocialMedia_Youtube; }
mtb::CampaignType KivoSettings::GetCampaignType() { return Instance().CampaignType; }
mtb::CampaignType KivoSettings::GetReceiveUniversalAds() { return Instance().ReceiveUniversalAds; }

// For the three stores the result has a value even when no address was given: the text is then
// kNotFetched, so testing the optional alone does not prove there is an address.
std::optional<std::string> KivoSettings::GetMoreGamesURL() {
  const KivoSettings& s = Instance();
  switch (s.Platform) {
    case Platforms::Google: return s.MoreGames_Google;
    case Platforms::Apple: return s.MoreGames_Apple;
    case Platforms::Amazon: return s.MoreGames_Amazon;
    case Platforms::UDP: break;
  }
  return std::nullopt;
}

std::optional<std::string> KivoSettings::GetRateUsURL() {
  const KivoSettings& s = Instance();
  switch (s.Platform) {
    case Platforms::Google: return s.RateUs_Google;
    case Platforms::Apple: return s.RateUs_Apple;
    case Platforms::Amazon: return s.RateUs_Amazon;
    case Platforms::UDP: return std::string("UPD RateUs");
  }
  return std::nullopt;
}

// Returns a copy, so a placement already fetched does not follow a later OverridePlacements. Use
// is not examined here; that is left to the caller.
std::optional<AdPlacements> KivoSettings::GetPlacementByName(PlacementNames placementName) {
  for (const AdPlacements& placement : Instance().AdPlacement)
    if (placement.PlacementName == placementName) return placement;
  return std::nullopt;
}

void KivoSettings::SetTotalPlayers(int32_t PlayersCount) { Instance().TotalPlayers = PlayersCount; }

// SharedUtils has its own copies of EnableLogs and EnableTestAds, so OverrideSharedData has to run
// after this for them to follow.
void KivoSettings::OverrideProjectSettings(bool enableTestAds, bool enableAdvertismenets, bool enableCrosspromo,
                                           bool enableLogs, mtb::CampaignType campaignType,
                                           mtb::CampaignType campaignOverride) {
  KivoSettings& s = Instance();
  s.EnableTestAds = enableTestAds;
  s.EnableAdvertisements = enableAdvertismenets;
  s.EnableCrossPromo = enableCrosspromo;
  s.EnableLogs = enableLogs;
  s.CampaignType = campaignType;
  s.ReceiveUniversalAds = campaignOverride;
}

// Replaces the whole list rather than merging: a screen absent from the new list has no placement
// afterwards.
void KivoSettings::OverridePlacements(std::vector<AdPlacements> placements) {
  Instance().AdPlacement = std::move(placements);
}

void KivoSettings::OverrideSharedData() {
  const KivoSettings& s = Instance();
  SharedUtils::ProjectID = s.ProjectID;
  SharedUtils::Signature = s.UserSignature;
  SharedUtils::EnableLogs = s.EnableLogs;
  SharedUtils::TestAds = s.EnableTestAds;
  SharedUtils::Brand = s.Brand;
  // Only the shared copy turns UDP into Google; GetPlatform and the address getters still see UDP.
  SharedUtils::Platform = s.Platform == Platforms::UDP ? Platforms::Google : s.Platform;
  SharedUtils::Category = s.Category;
}

}  // namespace mtb
