#pragma once
#include <string>
#include <utility>

namespace mtb {

// One mediation app key of the product server, for one store platform (the platform's name).
struct MediationData {
  std::string MediationKey;
  std::string Platform;

  MediationData() = default;
  MediationData(std::string mediationKey, std::string platform)
      : MediationKey(std::move(mediationKey)), Platform(std::move(platform)) {}
};

template <class Json>
void to_json(Json& j, const MediationData& r) {
  j = Json::object();
  j["MediationKey"] = r.MediationKey;
  j["Platform"] = r.Platform;
}

template <class Json>
void from_json(const Json& j, MediationData& r) {
  r.MediationKey = j.value("MediationKey", r.MediationKey);
  r.Platform = j.value("Platform", r.Platform);
}

}  // namespace mtb
