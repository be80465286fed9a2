// The mediation controller's refresh of its ids from the product server, before the SDK starts.
#include <regex>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/TGSettings.h"
#include "ads/Tollgate.h"
#include "crosspromo/SharedUtils.h"
#include "kit/JsonHelper.h"
#include "platform/config/Config.h"
#include "platform/net/WebRequest.h"

namespace mtb {

// Rows read by field name; a missing field keeps its default, a field of another kind makes the
// whole answer unreadable.
void from_json(const nlohmann::json& json, BannerData& row) {
  if (json.contains("Platform")) row.Platform = json.at("Platform").get<std::string>();
  if (json.contains("BannerSize")) row.BannerSize = json.at("BannerSize").get<int32_t>();
  if (json.contains("BannerPosition")) row.BannerPosition = json.at("BannerPosition").get<int32_t>();
}

void from_json(const nlohmann::json& json, AdIdData& row) {
  if (json.contains("Platform")) row.Platform = json.at("Platform").get<std::string>();
  if (json.contains("Network")) row.Network = json.at("Network").get<std::string>();
  if (json.contains("AdKey")) row.AdKey = json.at("AdKey").get<std::string>();
}

namespace {

constexpr size_t kLoggedBodyCharacters = 300;

// The failure answer as it may be logged: every AdKey value masked (a key may well contain the
// word "Invalid"), cut to a few hundred characters.
std::string LoggableBody(const std::string& body) {
  static const std::regex adKey(R"re(("AdKey"\s*:\s*")((?:[^"\\]|\\.)*)("))re");
  std::string masked = std::regex_replace(body, adKey, "$1***$3");
  if (masked.size() > kLoggedBodyCharacters) masked = masked.substr(0, kLoggedBodyCharacters) + "…";
  return masked;
}

std::vector<std::string> Lines(const std::string& body) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    const size_t end = body.find('\n', start);
    std::string line = body.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// Both lines parsed before either is applied; false with the reason when one is unreadable.
bool ApplyMediationAnswer(const std::string& body, std::string& reason) {
  const std::vector<std::string> lines = Lines(body);
  if (lines.size() < 2) {
    reason = "expected two lines (banner rows, then id rows), got " + std::to_string(lines.size());
    return false;
  }
  std::string error;
  auto banners = JsonHelper::FromJson<BannerData>(lines[0], &error);
  if (!banners) {
    reason = "line 1 (banner rows): " + error;
    return false;
  }
  auto ids = JsonHelper::FromJson<AdIdData>(lines[1], &error);
  if (!ids) {
    // The parser's message may quote the line, and the line holds keys: say only where it broke.
    reason = "line 2 (id rows) is not a \"Data\" list of id rows";
    return false;
  }
  TGSettings::SetMediationDataFromServer(*banners, *ids);
  return true;
}

}  // namespace

Routine Tollgate::FetchMediationData() {
  fetching_ = true;
  SharedUtils::ShowMessage_TG("Fetching mediation data from server !");
  WebForm form;
  form.AddField("Signature", TGSettings::GetSignature());
  form.AddField("ProjectId", std::to_string(SharedUtils::ProjectID));
  form.AddField("Platform", EnumName(TGSettings::GetPlatform()));
  auto www = WebRequest::Post(Config::Address("productServer", "/tg/fetchServerAdIds.php"), form);
  www->limits.maxBodyBytes = 1u << 20;  // two lines of rows
  co_await www->SendWebRequest();

  const std::string& body = www->text();
  if (!www->error().empty()) {
    SharedUtils::ShowError_TG(www->error());
  } else if (body.find("Failed") != std::string::npos || body.find("Invalid") != std::string::npos) {
    SharedUtils::ShowError_TG(LoggableBody(body));
  } else if (body.find("No Data") != std::string::npos) {
    SharedUtils::ShowError_TG("Mediation data is not available on the server for this project!");
  } else if (std::string reason; !ApplyMediationAnswer(body, reason)) {
    SharedUtils::ShowError_TG("Mediation data from server is unreadable, built-in ids kept: " + reason);
  } else {
    SharedUtils::ShowMessage_TG("Mediation data fetched from server !");
  }
  fetching_ = false;
  InitializeMediation();
}

}  // namespace mtb
