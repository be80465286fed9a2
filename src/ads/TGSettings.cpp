/*
 * Holds the one live settings object and the ways of changing it: from a JSON object, from a
 * single field given as text, and from the product server's rows. The first two share a table that
 * maps field names to checking readers. Server rows are first stored per platform, then copied
 * into the keys in use, the analytics SDK's settings and finally the current platform's banner
 * values. Every static getter and setter goes through Instance, so changes are seen by all later
 * calls; nothing here writes them back to disk.
 */
#include "ads/TGSettings.h"

#include <functional>
#include <limits>
#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/core/PerEngine.h"
#include "platform/core/Resources.h"
#include "platform/sdk/AnalyticsSettings.h"

namespace mtb {
namespace {

using Json = nlohmann::json;

// Owns the object handed out when the asset can't be loaded. Instance fills it on first need and
// then keeps returning the same one, so values set on it are not lost between calls.
std::unique_ptr<TGSettings>& Fallback() {
  static PerEngine<std::unique_ptr<TGSettings>> fallback;
  return *fallback;
}

// Text of blanks alone gives an empty string, and that early return also means the second search
// must find something. For " ab " the first hit is 1 and the last 2, so 2 - 1 + 1 = 2 characters
// are kept.
std::string Trim(const std::string& text) {
  const char* blanks = " \t\r\n\v\f";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Field readers: each checks the kind of its value and names the field when it is wrong.
using Reader = std::function<bool(TGSettings&, const Json&)>;

// The readers take a pointer to member, so one function serves every field of its type. They write
// only after the value has passed, which matters to SetField because it hands them the live
// object.
Reader Text(std::string TGSettings::*field) {
  return [field](TGSettings& s, const Json& v) {
    if (!v.is_string()) return false;
    s.*field = v.get<std::string>();
    return true;
  };
}
Reader Flag(bool TGSettings::*field) {
  return [field](TGSettings& s, const Json& v) {
    if (!v.is_boolean()) return false;
    s.*field = v.get<bool>();
    return true;
  };
}
Reader Whole(int32_t TGSettings::*field) {
  return [field](TGSettings& s, const Json& v) {
    // The range is checked in 64 bits before narrowing, so 3000000000 is refused instead of
    // wrapping to a negative number.
    if (!v.is_number_integer() || v.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
        v.get<int64_t>() > std::numeric_limits<int32_t>::max())
      return false;
    s.*field = static_cast<int32_t>(v.get<int64_t>());
    return true;
  };
}
// Accepts an enumeration by member name or by number; either lookup yields no value for a
// non-member, and the field then stays as it was.
template <class E>
Reader Member(E TGSettings::*field) {
  return [field](TGSettings& s, const Json& v) {
    std::optional<E> value;
    if (v.is_string()) value = EnumFromName<E>(v.get<std::string>());
    else if (v.is_number_integer()) value = EnumFromNumber<E>(v.get<int64_t>());
    if (!value) return false;
    s.*field = *value;
    return true;
  };
}
Reader AdMob(AdMobIDs TGSettings::*field) {
  return [field](TGSettings& s, const Json& v) {
    // The object check must come first, since value() throws on other kinds. A missing "AppID"
    // yields a null Json, which fails the string test, so the lookup by key below runs only when
    // the key exists.
    if (!v.is_object() || !v.value("AppID", Json()).is_string()) return false;
    s.*field = AdMobIDs(v["AppID"].get<std::string>());
    return true;
  };
}
// Both keys must be present as strings, so a half-filled pair is refused whole and the old pair
// stays.
Reader Analytics(GameAnalyticsIDs TGSettings::*field) {
  return [field](TGSettings& s, const Json& v) {
    if (!v.is_object() || !v.value("GameKey", Json()).is_string() || !v.value("SecretKey", Json()).is_string())
      return false;
    s.*field = GameAnalyticsIDs(v["GameKey"].get<std::string>(), v["SecretKey"].get<std::string>());
    return true;
  };
}

// Built on the first call and shared afterwards. The transparent comparator lets SetField search
// with a string_view without making a string. The raw server records (the AdIds and BannerData
// fields) have no entry, so neither JSON nor SetField can reach them.
const std::map<std::string, Reader, std::less<>>& Readers() {
  static const std::map<std::string, Reader, std::less<>> readers = {
      {"EnablePlugin", Flag(&TGSettings::EnablePlugin)},
      {"UserSignature", Text(&TGSettings::UserSignature)},
      {"BundleIdentifier", Text(&TGSettings::BundleIdentifier)},
      {"Brand", Member(&TGSettings::Brand)},
      {"Platform", Member(&TGSettings::Platform)},
      {"AdDelay",
       [](TGSettings& s, const Json& v) {
         // Zero and 1e6 are both accepted. Writing the test as !(x >= 0) refuses a NaN as well as
         // negatives, which x < 0 would let through.
         if (!v.is_number() || !(v.get<double>() >= 0) || v.get<double>() > 1e6) return false;
         s.AdDelay = v.get<float>();
         return true;
       }},
      {"MEDKEY_Google", Text(&TGSettings::MEDKEY_Google)},
      {"MEDKEY_Amazon", Text(&TGSettings::MEDKEY_Amazon)},
      {"MEDKEY_Apple", Text(&TGSettings::MEDKEY_Apple)},
      {"AdmobIDs_Google", AdMob(&TGSettings::AdmobIDs_Google)},
      {"AdmobIDs_Amazon", AdMob(&TGSettings::AdmobIDs_Amazon)},
      {"AdmobIDs_Apple", AdMob(&TGSettings::AdmobIDs_Apple)},
      {"Facebook_AppID", Text(&TGSettings::Facebook_AppID)},
      {"FramePlay_GameID", Text(&TGSettings::FramePlay_GameID)},
      {"FramePlay_APIKey", Text(&TGSettings::FramePlay_APIKey)},
      {"GameAnalyticsIDs_Google", Analytics(&TGSettings::GameAnalyticsIDs_Google)},
      {"GameAnalyticsIDs_Amazon", Analytics(&TGSettings::GameAnalyticsIDs_Amazon)},
      {"GameAnalyticsIDs_Apple", Analytics(&TGSettings::GameAnalyticsIDs_Apple)},
      {"error", Text(&TGSettings::error)},
      {"SKAdNetworkIDs",
       [](TGSettings& s, const Json& v) {
         if (!v.is_array()) return false;
         // Gathered in a local list so that a non-string entry halfway through leaves the stored
         // list whole.
         std::vector<std::string> ids;
         for (const auto& e : v) {
           if (!e.is_string()) return false;
           ids.push_back(e.get<std::string>());
         }
         s.SKAdNetworkIDs = std::move(ids);
         return true;
       }},
      {"BannerSize",
       [](TGSettings& s, const Json& v) {
         // Any number is kept (an unknown one is requested as smart); names must be members.
         if (v.is_number_integer()) {
           s.BannerSize = static_cast<BannerSizes>(static_cast<int32_t>(v.get<int64_t>()));
           return true;
         }
         auto size = v.is_string() ? EnumFromName<BannerSizes>(v.get<std::string>()) : std::nullopt;
         if (!size) return false;
         s.BannerSize = *size;
         return true;
       }},
      {"BannerPosition", Whole(&TGSettings::BannerPosition)},
      {"Logs", Flag(&TGSettings::Logs)},
      {"Validation", Flag(&TGSettings::Validation)},
  };
  return readers;
}

}  // namespace

// The returned object is shared and mutable. The resource is asked for on every call, and the
// fallback with default values serves only while that yields nothing.
TGSettings& TGSettings::Instance() {
  if (auto* loaded = Resources::Load<TGSettings>(kResourcePath)) return *loaded;
  auto& fallback = Fallback();
  if (!fallback) fallback = std::make_unique<TGSettings>();
  return *fallback;
}

// Fields absent from the object keep their present values, so a partial file is enough. Reading
// stops at the first unusable field, and the error names that one only.
bool TGSettings::ReadJson(const Json& json, std::string& errorText) {
  if (!json.is_object()) {
    errorText = "the settings must be a JSON object";
    return false;
  }
  // Read into a copy so a bad field leaves every value as it was.
  TGSettings read = *this;
  for (auto it = json.begin(); it != json.end(); ++it) {
    auto reader = Readers().find(it.key());
    if (reader == Readers().end()) continue;  // fields of other package versions are ignored
    if (!reader->second(read, *it)) {
      errorText = it.key() + ": value " + it->dump() + " is not usable";
      return false;
    }
  }
  const std::string keepName = name;
  *this = std::move(read);
  name = keepName;
  return true;
}

bool TGSettings::SetField(std::string_view field, std::string_view text, std::string* errorOut) {
  auto reader = Readers().find(field);
  if (reader == Readers().end()) {
    if (errorOut) *errorOut = "TGSettings has no field '" + std::string(field) + "'";
    return false;
  }
  Json value = Json::parse(text, nullptr, false);
  // Text that is not valid JSON, such as a plain name, is taken as a string as it stands.
  if (value.is_discarded() || value.is_string()) value = std::string(text);
  TGSettings& s = Instance();
  // A text field refuses a number at first, so a numeric text is tried again as a string. "1.50"
  // gives AdDelay 1.5 on the first try, while for MEDKEY_Google the second try stores "1.50" with
  // its characters unchanged.
  if (!reader->second(s, value) && !(value.is_number() && reader->second(s, Json(std::string(text))))) {
    if (errorOut) *errorOut = "TGSettings." + std::string(field) + ": '" + std::string(text) + "' is not usable";
    return false;
  }
  return true;
}

// These getters look the object up anew and return copies, so a caller that keeps a result won't
// see later changes.
std::string TGSettings::GetSignature() { return Instance().UserSignature; }
Brands TGSettings::GetBrand() { return Instance().Brand; }
Platforms TGSettings::GetPlatform() { return Instance().Platform; }
float TGSettings::GetAdTimer() { return Instance().AdDelay; }
std::string TGSettings::GetMediationKey_Google() { return Instance().MEDKEY_Google; }
std::string TGSettings::GetMediationKey_Apple() { return Instance().MEDKEY_Apple; }
std::string TGSettings::GetFacebookKey() { return Instance().Facebook_AppID; }
bool TGSettings::GetLogs() { return Instance().Logs; }
bool TGSettings::GetValidation() { return Instance().Validation; }
int32_t TGSettings::GetBannerPosition() { return Instance().BannerPosition; }

std::string TGSettings::GetAdmobAppID() {
  const TGSettings& s = Instance();
  switch (s.Platform) {
    case Platforms::Google:
    case Platforms::Amazon: return s.AdmobIDs_Google.AppID;
    case Platforms::Apple: return s.AdmobIDs_Apple.AppID;
    case Platforms::UDP: return {};
  }
  return {};
}

MediationBannerSize TGSettings::GetBannerSize() {
  switch (Instance().BannerSize) {
    case BannerSizes::LARGE: return MediationBannerSize::Large;
    case BannerSizes::RECTANGLE: return MediationBannerSize::Rectangle;
    case BannerSizes::BANNER: return MediationBannerSize::Banner;
    case BannerSizes::SMART: return MediationBannerSize::Smart;
  }
  // Reached for numbers outside the enumeration, which the field can hold: a size of 0, left by a
  // platform without a banner row, is requested as smart.
  return MediationBannerSize::Smart;
}

void TGSettings::SetBrand(Brands brand) { Instance().Brand = brand; }
// Changes the platform alone. The banner size and position stay those of the earlier platform
// until SetBannerValues runs again.
void TGSettings::SetPlatform(Platforms platform) { Instance().Platform = platform; }

void TGSettings::SetMediationDataFromServer(const std::vector<BannerData>& bannerData,
                                            const std::vector<AdIdData>& adIdData) {
  TGSettings& s = Instance();
  // Cleared first so that nothing survives from an earlier answer; a platform without a row ends
  // up with zeros. When a platform has several rows, the last one wins.
  s.banner_Google = s.banner_Apple = s.banner_Amazon = BannerData{};
  for (const BannerData& row : bannerData) {
    if (row.Platform == "Google") s.banner_Google = row;
    else if (row.Platform == "Apple") s.banner_Apple = row;
    else if (row.Platform == "Amazon") s.banner_Amazon = row;
  }
  s.Google_IDs = s.Amazon_IDs = s.Apple_IDs = AdIds{};
  for (const AdIdData& row : adIdData) {
    // UDP rows share Amazon's record, so for the same network whichever row comes later is kept.
    // Rows of other platforms are skipped.
    AdIds* ids = row.Platform == "Google"                           ? &s.Google_IDs
                 : row.Platform == "Apple"                          ? &s.Apple_IDs
                 : row.Platform == "Amazon" || row.Platform == "UDP" ? &s.Amazon_IDs
                                                                     : nullptr;
    if (!ids) continue;
    // Picks the target by network name as a pointer to member; unknown networks give null and are
    // ignored. A row of Apple, "ISKey" and " k1 " lands in Apple_IDs.ISKey and becomes
    // MEDKEY_Apple "k1" once SetMediationIDs has trimmed it.
    std::string AdIds::*field = row.Network == "ISKey"         ? &AdIds::ISKey
                                : row.Network == "AdmobAppId"  ? &AdIds::AdmobAppId
                                : row.Network == "FBAppId"     ? &AdIds::FBAppId
                                : row.Network == "GAGameKey"   ? &AdIds::GAGameKey
                                : row.Network == "GASecretKey" ? &AdIds::GASecretKey
                                : row.Network == "FPGameId"    ? &AdIds::FPGameId
                                : row.Network == "FPAPIKey"    ? &AdIds::FPAPIKey
                                                               : nullptr;
    if (field) ids->*field = row.AdKey;
  }
  SetMediationIDs();
}

// Works from the stored records, so those must be filled beforehand. The per-platform keys are
// overwritten even by empty ids, unlike the Facebook and FramePlay ids below.
void TGSettings::SetMediationIDs() {
  TGSettings& s = Instance();
  s.MEDKEY_Google = Trim(s.Google_IDs.ISKey);
  s.MEDKEY_Amazon = Trim(s.Amazon_IDs.ISKey);
  s.MEDKEY_Apple = Trim(s.Apple_IDs.ISKey);
  s.AdmobIDs_Google = AdMobIDs(Trim(s.Google_IDs.AdmobAppId));
  s.AdmobIDs_Amazon = AdMobIDs(Trim(s.Amazon_IDs.AdmobAppId));
  s.AdmobIDs_Apple = AdMobIDs(Trim(s.Apple_IDs.AdmobAppId));
  // One id serves all platforms, so the last non-empty one in this order wins: Google "11", Amazon
  // "" and Apple "22" give "22". If all are empty, the present value stays.
  for (const AdIds* ids : {&s.Google_IDs, &s.Amazon_IDs, &s.Apple_IDs})
    if (!ids->FBAppId.empty()) s.Facebook_AppID = Trim(ids->FBAppId);
  // The key is taken together with the game id, so the pair always comes from the same platform.
  for (const AdIds* ids : {&s.Google_IDs, &s.Amazon_IDs, &s.Apple_IDs})
    if (!ids->FPGameId.empty()) {
      s.FramePlay_GameID = Trim(ids->FPGameId);
      s.FramePlay_APIKey = Trim(ids->FPAPIKey);
    }
  s.GameAnalyticsIDs_Google = GameAnalyticsIDs(Trim(s.Google_IDs.GAGameKey), Trim(s.Google_IDs.GASecretKey));
  s.GameAnalyticsIDs_Amazon = GameAnalyticsIDs(Trim(s.Amazon_IDs.GAGameKey), Trim(s.Amazon_IDs.GASecretKey));
  s.GameAnalyticsIDs_Apple = GameAnalyticsIDs(Trim(s.Apple_IDs.GAGameKey), Trim(s.Apple_IDs.GASecretKey));

  AnalyticsSettings& analytics = AnalyticsSettings::Instance();
  // Entry 0 takes the Google keys and entry 1 the Apple keys, the order in which TG_GameAnalytics
  // picks its entry, so they have to be in place before it starts the SDK.
  analytics.SetGameKey(0, s.GameAnalyticsIDs_Google.GameKey);
  analytics.SetGameKey(1, s.GameAnalyticsIDs_Apple.GameKey);
  analytics.SetSecretKey(0, s.GameAnalyticsIDs_Google.SecretKey);
  analytics.SetSecretKey(1, s.GameAnalyticsIDs_Apple.SecretKey);
  SetBannerValues();
}

// Copies the current platform's row into the fields that the getters read. UDP has no row of its
// own and keeps the size and position it had.
void TGSettings::SetBannerValues() {
  TGSettings& s = Instance();
  const BannerData* banner = s.Platform == Platforms::Google   ? &s.banner_Google
                             : s.Platform == Platforms::Apple  ? &s.banner_Apple
                             : s.Platform == Platforms::Amazon ? &s.banner_Amazon
                                                               : nullptr;
  if (!banner) return;
  // The number is stored unchecked; GetBannerSize deals with values that are no member.
  s.BannerSize = static_cast<BannerSizes>(banner->BannerSize);
  s.BannerPosition = banner->BannerPosition;
}

}  // namespace mtb
