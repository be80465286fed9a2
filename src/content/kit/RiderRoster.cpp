/*
 * Reads the riders' JSON file into a roster, checking each field on the way. Reading continues
 * past bad fields so that one error text can list them together, and the roster is returned only
 * if no problem was recorded.
 */
#include "content/kit/RiderRoster.h"

#include "content/levels/JsonFields.h"
#include "crosspromo/EnumNames.h"
#include "platform/core/Resources.h"
#include "platform/storage/Json.h"

namespace mtb {

std::optional<RiderRoster> RiderRoster::Load(std::string& error) {
  const auto file = Resources::AssetsDirectory() / "kit" / "riders.json";
  auto json = Json::ReadFile(file, &error);
  if (!json) return std::nullopt;
  JsonFields root(*json, file.string());
  RiderRoster roster;
  // A missing key yields a null value, which then fails the array test below like any other wrong
  // type.
  const nlohmann::json& labels = root.raw().contains("attributes") ? root.raw()["attributes"] : nlohmann::json();
  if (!labels.is_array()) root.Fail("attributes", "expected an array of texts (the attribute bars' labels)");
  else
    for (const auto& label : labels)
      if (label.is_string()) roster.attributeNames.push_back(label.get<std::string>());
      else root.Fail("attributes", "expected an array of texts (the attribute bars' labels)");
  for (JsonFields& r : root.Objects("riders", true, 1)) {
    RiderEntry rider;
    rider.name = r.String("name");
    rider.bike = r.String("bike", std::string("trail"));
    if (r.Has("jersey")) {
      const std::vector<float> jersey = r.Numbers("jersey", 3, 3);
      // A failed read returns an empty list, so the default colour stays.
      if (jersey.size() == 3) rider.jersey = Color(jersey[0], jersey[1], jersey[2], 1);
    }
    const std::string purchase = r.String("purchase", std::string("None"));
    if (auto type = EnumFromName<ItemPurchaseTypes>(purchase)) rider.purchase = *type;
    else r.Fail("purchase", "None, LevelBased or VirtualItem, not '" + purchase + "'");
    rider.price = r.Integer("price", 0, 0, 1'000'000'000);
    rider.levelRequired = r.Integer("levelRequired", 0, 0, 10'000);
    rider.info = r.String("info", std::string());
    // The count must equal the number of labels, since values and labels are paired by index.
    for (float a : r.Numbers("attributes", roster.attributeNames.size(), roster.attributeNames.size())) {
      // The cast drops the fraction, so 50.5 becomes 50 and no longer matches. Numbers has already
      // limited the size, so the cast fits an int.
      if (a < 0 || a > 100 || a != static_cast<float>(static_cast<int>(a))) r.Fail("attributes", "whole numbers 0…100");
      rider.attributes.push_back(static_cast<int>(a));
    }
    // Each rider's reader keeps its own problems; without this, the check on root would miss them.
    root.Absorb(r);
    roster.riders.push_back(std::move(rider));
  }
  if (!root.ok()) {
    error = root.error();
    return std::nullopt;
  }
  return roster;
}

}  // namespace mtb
