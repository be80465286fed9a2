#pragma once
#include <string>

namespace mtb {

// Run-wide results of the race that the kit's reward step reads: the coin gain set when the race
// ends, and the name of the rider playing. Reset for each new engine.
class PlayerStats {
 public:
  static float CoinGain();
  static void SetCoinGain(float coins);
  static const std::string& CurrentPlayer();
  static void SetCurrentPlayer(std::string name);
};

// The game's own coin counter, kept in the stored settings under "COIN" (separate from the save
// file's coins).
class PlayerPref {
 public:
  static int Coin();
  static void SetCoin(int coins);
  static constexpr const char* kCoinKey = "COIN";
};

}  // namespace mtb
