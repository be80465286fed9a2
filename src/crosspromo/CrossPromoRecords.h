#pragma once
#include <string>
#include <utility>
#include <vector>

#include "crosspromo/JsonField.h"

namespace mtb {

// The cross-promotion catalogue as the product server sends it. Read by field name: a missing
// field keeps its default, an unknown one is ignored, a field of the wrong type makes the answer
// malformed (the readers throw nlohmann::json::exception, JsonHelper reports it).

struct CrossPromoId {
  int Project = 0;
};

struct PromoText {
  int Project = 0;
  std::string PromoMessage;
};

struct CrossPromoData {
  int Project = 0;
  std::vector<std::string> PromoMessage;

  CrossPromoData() = default;
  explicit CrossPromoData(int project) : Project(project) {}
};

struct CrossPromoURL {
  std::string Name;          // the promoted app's name, shown on the advert
  int Project = 0;
  int AdType = 0;            // an AdTypes value: 1 icon, 2 interstitial picture, 4 video, 7 interstitial video
  std::string FileLink;      // "<Project>/<file name>", below the persistent data directory
  std::string DownloadLink;  // the promoted app's store page, opened on a tap
};

template <class Json>
void from_json(const Json& j, CrossPromoId& r) {
  r.Project = ReadField(j, "Project", r.Project);
}
template <class Json>
void to_json(Json& j, const CrossPromoId& r) {
  j = Json{{"Project", r.Project}};
}

template <class Json>
void from_json(const Json& j, PromoText& r) {
  r.Project = ReadField(j, "Project", r.Project);
  r.PromoMessage = ReadField(j, "PromoMessage", r.PromoMessage);
}
template <class Json>
void to_json(Json& j, const PromoText& r) {
  j = Json{{"Project", r.Project}, {"PromoMessage", r.PromoMessage}};
}

template <class Json>
void from_json(const Json& j, CrossPromoURL& r) {
  r.Name = ReadField(j, "Name", r.Name);
  r.Project = ReadField(j, "Project", r.Project);
  r.AdType = ReadField(j, "AdType", r.AdType);
  r.FileLink = ReadField(j, "FileLink", r.FileLink);
  r.DownloadLink = ReadField(j, "DownloadLink", r.DownloadLink);
}
template <class Json>
void to_json(Json& j, const CrossPromoURL& r) {
  j = Json::object();
  j["Name"] = r.Name;
  j["Project"] = r.Project;
  j["AdType"] = r.AdType;
  j["FileLink"] = r.FileLink;
  j["DownloadLink"] = r.DownloadLink;
}

}  // namespace mtb
