/*
 * Race results live in one per-engine record in memory, while the coin counter goes straight
 * through to PlayerPrefs.
 */
#include "race/PlayerStats.h"

#include "platform/core/PerEngine.h"
#include "platform/storage/PlayerPrefs.h"

namespace mtb {
namespace {
struct Stats {
  float coinGain = 0;
  std::string currentPlayer;
};
Stats& State() {
  static PerEngine<Stats> stats;
  return *stats;
}
}  // namespace

float PlayerStats::CoinGain() { return State().coinGain; }
void PlayerStats::SetCoinGain(float coins) { State().coinGain = coins; }
// The reference points into the shared record, so a later SetCurrentPlayer changes the text a
// caller still holds.
const std::string& PlayerStats::CurrentPlayer() { return State().currentPlayer; }
void PlayerStats::SetCurrentPlayer(std::string name) { State().currentPlayer = std::move(name); }

// A counter that was never stored reads as 0.
int PlayerPref::Coin() { return PlayerPrefs::GetInt(kCoinKey, 0); }
void PlayerPref::SetCoin(int coins) { PlayerPrefs::SetInt(kCoinKey, coins); }

}  // namespace mtb
