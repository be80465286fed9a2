#pragma once
#include <optional>
#include <string>
#include <vector>

#include "kit/KitEnums.h"

namespace mtb {

// One item of the coin store as assets/kit/store.json authors it.
struct StoreItemEntry {
  std::string name;
  std::string description;
  std::string identifier;
  CurrencyTypes currency = CurrencyTypes::Coins;
  int price = 0;
};

// The store's items, in display order.
struct StoreCatalogue {
  std::vector<StoreItemEntry> items;

  // Reads assets/kit/store.json; nullopt and "file: field: what" when it is missing or bad.
  static std::optional<StoreCatalogue> Load(std::string& error);
};

}  // namespace mtb
