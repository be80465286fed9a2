#pragma once

namespace mtb {

// One rider's entry in the save record, in the order of player selection's rider list.
struct PlayerData {
  bool isUnlocked = false;

  PlayerData() = default;
  explicit PlayerData(bool unlocked) : isUnlocked(unlocked) {}
  bool operator==(const PlayerData&) const = default;
};

}  // namespace mtb
