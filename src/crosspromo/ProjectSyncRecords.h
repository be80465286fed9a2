#pragma once
#include <string>
#include <utility>

#include "crosspromo/JsonField.h"

namespace mtb {

// The product server's project switches (one JSON object), read by field name.
struct KivoVariables {
  bool TestAds = false;
  bool ShowAds = true;
  bool ShowCrossPromo = false;
  bool EnableLog = false;
  int CampaignType = 0;
  int CampaignOverride = 0;
};

// One advert placement row of the product server: names of PlacementNames and PlacementTypes
// members, and whether the screen shows a network advert (non-zero: on).
struct AdPlacementsServer {
  std::string Placement;
  std::string PlacementType;
  int Use = 0;

  AdPlacementsServer() = default;
  AdPlacementsServer(std::string placment, std::string placementType, int use)
      : Placement(std::move(placment)), PlacementType(std::move(placementType)), Use(use) {}
};

// A per-network placement row the server can send; the game reads none of it yet.
struct NetworkServerDataFetch {
  std::string Placement;
  std::string IterationType;
  int Adtype = 0;
  int SortIndex = 0;
  std::string Network;
  int NetworkListId = 0;
};

template <class Json>
void from_json(const Json& j, KivoVariables& r) {
  r.TestAds = ReadField(j, "TestAds", r.TestAds);
  r.ShowAds = ReadField(j, "ShowAds", r.ShowAds);
  r.ShowCrossPromo = ReadField(j, "ShowCrossPromo", r.ShowCrossPromo);
  r.EnableLog = ReadField(j, "EnableLog", r.EnableLog);
  r.CampaignType = ReadField(j, "CampaignType", r.CampaignType);
  r.CampaignOverride = ReadField(j, "CampaignOverride", r.CampaignOverride);
}

template <class Json>
void from_json(const Json& j, AdPlacementsServer& r) {
  r.Placement = ReadField(j, "Placement", r.Placement);
  r.PlacementType = ReadField(j, "PlacementType", r.PlacementType);
  r.Use = ReadField(j, "Use", r.Use);
}
template <class Json>
void to_json(Json& j, const AdPlacementsServer& r) {
  j = Json{{"Placement", r.Placement}, {"PlacementType", r.PlacementType}, {"Use", r.Use}};
}

template <class Json>
void from_json(const Json& j, NetworkServerDataFetch& r) {
  r.Placement = ReadField(j, "Placement", r.Placement);
  r.IterationType = ReadField(j, "IterationType", r.IterationType);
  r.Adtype = ReadField(j, "Adtype", r.Adtype);
  r.SortIndex = ReadField(j, "SortIndex", r.SortIndex);
  r.Network = ReadField(j, "Network", r.Network);
  r.NetworkListId = ReadField(j, "NetworkListId", r.NetworkListId);
}

}  // namespace mtb
