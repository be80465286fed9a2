/*
 * Reads the store's JSON file into a list of items in file order, gathering field problems and
 * returning the catalogue only if there were none.
 */
#include "content/kit/StoreCatalogue.h"

#include "content/levels/JsonFields.h"
#include "crosspromo/EnumNames.h"
#include "platform/core/Resources.h"
#include "platform/storage/Json.h"

namespace mtb {

std::optional<StoreCatalogue> StoreCatalogue::Load(std::string& error) {
  const auto file = Resources::AssetsDirectory() / "kit" / "store.json";
  auto json = Json::ReadFile(file, &error);
  if (!json) return std::nullopt;
  JsonFields root(*json, file.string());
  StoreCatalogue catalogue;
  for (JsonFields& f : root.Objects("items", true, 1)) {
    StoreItemEntry item;
    item.name = f.String("name");
    item.description = f.String("description", std::string());
    item.identifier = f.String("identifier");
    const std::string currency = f.String("currency", std::string("Coins"));
    // An unknown currency keeps the default in the item, but the recorded problem rejects the
    // whole catalogue.
    if (auto type = EnumFromName<CurrencyTypes>(currency)) item.currency = *type;
    else f.Fail("currency", "Coins or Other, not '" + currency + "'");
    // Passing no fallback makes the price required, while 0 is still accepted.
    item.price = f.Integer("price", std::nullopt, 0, 1'000'000'000);
    // Brings the item's problems into root, whose state decides the result.
    root.Absorb(f);
    catalogue.items.push_back(std::move(item));
  }
  if (!root.ok()) {
    error = root.error();
    return std::nullopt;
  }
  return catalogue;
}

}  // namespace mtb
