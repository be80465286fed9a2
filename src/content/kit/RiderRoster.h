#pragma once
#include <optional>
#include <string>
#include <vector>

#include "kit/KitEnums.h"
#include "platform/math/Color.h"

namespace mtb {

// One rider of the game as assets/kit/riders.json authors it: what the selection screen shows
// and sells, and which bike the rider races in the gameplay scene.
struct RiderEntry {
  std::string name;
  std::string bike = "trail";  // assets/bikes/<bike>.json
  Color jersey{0.8f, 0.2f, 0.2f, 1};
  ItemPurchaseTypes purchase = ItemPurchaseTypes::None;
  int price = 0;          // coins, for VirtualItem
  int levelRequired = 0;  // the saved level that unlocks a LevelBased rider
  std::string info;       // shown while the rider is locked
  std::vector<int> attributes;  // 0…100, one per RiderRoster::attributeNames
};

// The game's riders, in selection order (the save's PlayersData follows it).
struct RiderRoster {
  std::vector<std::string> attributeNames;  // the bars' labels
  std::vector<RiderEntry> riders;

  // Reads assets/kit/riders.json; nullopt and "file: field: what" when it is missing or bad.
  static std::optional<RiderRoster> Load(std::string& error);
};

}  // namespace mtb
