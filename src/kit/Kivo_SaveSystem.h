#pragma once
#include <string>
#include <string_view>

namespace mtb {

// How a LoadProgress call ended; the game itself ignores it, tools and tests read it.
enum class SaveLoadStatus {
  Loaded,   // the file was read and its digest matched
  Created,  // there was no file; the current record was written as the new one
  Reset,    // the file was modified, damaged or not JSON; the defaults replaced it
  Failed,   // the file could not be read or written (logged); the record in memory is usable
};

// Writes SaveData::Instance to "SavedGame.json" in the persistent data directory and reads it
// back, with a SHA-256 digest of the progress (level, coins, riders, counters — not the volumes)
// so that a file edited by hand is recognised and reset.
//
// Every write replaces the file atomically; when a write fails the previous file stays as it was
// and the failure is logged, so a full disk or a crash never turns a good save into one that the
// next start would take for tampered.
class Kivo_SaveSystem {
 public:
  static bool SaveProgress();  // false (logged) when the file could not be written
  static SaveLoadStatus LoadProgress();
  static void DeleteProgress();
  // The progress form of SaveData::Instance: the text the digest is taken over.
  static std::string SaveObjectJSON();
  static std::string HashGenerator(std::string_view saveContent);
  static std::string GetSavePath();

  static constexpr const char* kFileName = "SavedGame.json";
};

}  // namespace mtb
