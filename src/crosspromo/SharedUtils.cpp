/*
 * Keeps the project's identity in static fields and builds the packages' shared helpers on them:
 * EnableLogs gates the prefixed log lines and Platform picks the store address. The fields return
 * to their start values with every engine, so settings have to be copied in again for each run.
 * The sync record is not cached: IsSynced calls GetMeta, which finds the file through GetSavePath
 * and parses it on each call.
 */
#include "crosspromo/SharedUtils.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Resources.h"
#include "platform/render/Screen.h"
#include "platform/sdk/NativeServices.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/Json.h"
#include "platform/storage/PlayerPrefs.h"

namespace mtb {

// A field's start value stands both here and in the reset below; change the two together, or a
// later engine starts with a different value from the first.
int SharedUtils::ProjectID = -1;
std::string SharedUtils::Signature;
bool SharedUtils::EnableLogs = false;
bool SharedUtils::TestAds = false;
Brands SharedUtils::Brand = Brands::Ashwell;
Platforms SharedUtils::Platform = Platforms::Google;
ProjectCategory SharedUtils::Category = ProjectCategory::Arcade;

namespace {

// Every run starts from the start values, whatever the previous engine's settings copied in.
const ResetWithEveryEngine g_resetRegistered([] {
  SharedUtils::ProjectID = -1;
  SharedUtils::Signature.clear();
  SharedUtils::EnableLogs = false;
  SharedUtils::TestAds = false;
  SharedUtils::Brand = Brands::Ashwell;
  SharedUtils::Platform = Platforms::Google;
  SharedUtils::Category = ProjectCategory::Arcade;
});

// The six Show functions all end here and log at Info level, so only the text tells an error from
// a message.
void WritePrefixed(const char* prefix, std::string_view message) {
  if (!SharedUtils::EnableLogs) return;
  std::string line(prefix);
  line += message;
  Log::Info(line);
}

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  // Going through unsigned char matters: std::tolower is undefined for a negative char, which
  // bytes above 127 can be.
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

// Store ids are plain ("com.maker.game", "1234567890"); anything else is escaped so that it can
// never change the meaning of the address it is put into.
std::string EscapedForQuery(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  for (const char c : text) {
    // The unsigned value also keeps the shift below within 0 to 15. A space (0x20) becomes "%20",
    // and a two-byte UTF-8 letter becomes two escapes.
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
      escaped += c;
    } else {
      escaped += '%';
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 0xF];
    }
  }
  return escaped;
}

}  // namespace

void SharedUtils::ShowMessage_TG(std::string_view message) { WritePrefixed(kTollgatePrefix, message); }
void SharedUtils::ShowWarning_TG(std::string_view message) { WritePrefixed(kTollgatePrefix, message); }
void SharedUtils::ShowError_TG(std::string_view message) { WritePrefixed(kTollgatePrefix, message); }
void SharedUtils::ShowMessage_Kivo(std::string_view message) { WritePrefixed(kKivoPrefix, message); }
void SharedUtils::ShowWarning_Kivo(std::string_view message) { WritePrefixed(kKivoPrefix, message); }
void SharedUtils::ShowError_Kivo(std::string_view message) { WritePrefixed(kKivoPrefix, message); }

bool SharedUtils::HasError_TG(std::string_view query) { return HasError_Kivo(query, false); }

// Searches for substrings, so "Invalidated" counts as "invalid". With `ignore`, "failed: sorry" is
// still an error because of its second word. An empty answer reports none.
bool SharedUtils::HasError_Kivo(std::string_view query, bool ignore) {
  const std::string lowered = Lowered(query);
  const auto has = [&](std::string_view word) { return lowered.find(word) != std::string::npos; };
  return (!ignore && has("failed")) || has("sorry") || has("invalid") || has("mismatch");
}

// The default of 0 makes a player who was never asked count as not having consented.
bool SharedUtils::GDPRConsent() { return PlayerPrefs::GetInt("ConsentGiven", 0) == 1; }

// The screen's size follows the device's rotation, so a surface taller than wide is a portrait
// screen (upright or upside down) and anything else counts as landscape.
Orientation SharedUtils::GameOrientation() {
  return Screen::height() > Screen::width() ? Orientation::Portrait : Orientation::Landscape;
}

// Only the platform decides on nullopt; an empty id still yields an address.
std::optional<std::string> SharedUtils::AppURL(std::string_view appID) {
  const std::string id = EscapedForQuery(appID);
  switch (Platform) {
    case Platforms::Google: return "https://play.google.com/store/apps/details?id=" + id;
    case Platforms::Apple: return "itms-apps://itunes.apple.com/app/id" + id;
    case Platforms::Amazon: return "https://www.amazon.com/gp/mas/dl/android?p=" + id;
    case Platforms::UDP: break;
  }
  return std::nullopt;
}

void SharedUtils::OpenAppURL(std::string_view appID) {
  if (auto url = AppURL(appID)) NativeServices::OpenURL(*url);
}

std::string SharedUtils::GetSavePath() {
  // Made absolute and normalised first, so that the parent taken below is a real folder even for a
  // relative setting. "/game/assets/" and "/game/assets" both lead to
  // "/game/ProjectSettings/ProjectMeta.asset".
  const std::filesystem::path assets = std::filesystem::absolute(Resources::AssetsDirectory()).lexically_normal();
  // "assets/" with a trailing slash has an empty last part; its parent is still the assets folder.
  const std::filesystem::path folder = assets.has_filename() ? assets : assets.parent_path();
  return (folder.parent_path() / "ProjectSettings" / "ProjectMeta.asset").string();
}

std::optional<ProjectMeta> SharedUtils::GetMeta() {
  const std::string path = GetSavePath();
  // A missing record is an ordinary case and gives no warning, unlike one that exists but cannot
  // be read.
  if (!FileIO::Exists(path)) return std::nullopt;
  std::string error;
  auto json = Json::ReadFile(path, &error);
  if (!json) {
    Log::Warning("Cannot read the project sync record: " + error);
    return std::nullopt;
  }
  try {
    // Valid JSON can still throw here: a ProjectId of 1.5 makes IntField raise out_of_range, which
    // the catch turns into a warning and nullopt.
    return json->get<ProjectMeta>();
  } catch (const nlohmann::json::exception& e) {
    Log::Warning("Cannot read the project sync record " + path + ": " + e.what());
    return std::nullopt;
  }
}

bool SharedUtils::IsSynced(SyncTypes syncType, std::string_view platform, bool isInterstitial) {
  const std::optional<ProjectMeta> meta = GetMeta();
  if (!meta) return false;
  const std::string type = EnumName(syncType);
  // Generic because the two lists hold different row types; both names must match in exact case.
  const auto matches = [&](const auto& row) { return row.SyncType == type && row.Platform == platform; };
  if (isInterstitial) {
    // The interstitial list is optional, and one that is absent or null in the file answers false.
    if (!meta->AdCompleted) return false;
    return std::any_of(meta->AdCompleted->begin(), meta->AdCompleted->end(), matches);
  }
  return std::any_of(meta->CheckList.begin(), meta->CheckList.end(), matches);
}

}  // namespace mtb
