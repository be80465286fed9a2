#pragma once
#include <string>
#include <string_view>

namespace mtb {

class SaveData;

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
//
// A save is never lost to a bad moment: when the file exists but cannot be read at start, the run
// plays on the defaults and its saves go nowhere (said once), so the file is still there to be read
// next time. When a modified or damaged file is reset, the old text is first kept beside it as
// "SavedGame.json.rejected" (one copy, replaced by the next reset) for support to recover.
class Kivo_SaveSystem {
 public:
  static bool SaveProgress();  // false (logged) when the file could not be written or saves are off
  static SaveLoadStatus LoadProgress();
  static void DeleteProgress();
  // SaveData::Instance, read from the file first when nothing has made it yet (a store or the
  // adverts may open before the scene's controllers load the save).
  static SaveData& LoadedRecord();
  // The progress form of SaveData::Instance: the text the digest is taken over.
  static std::string SaveObjectJSON();
  static std::string HashGenerator(std::string_view saveContent);
  static std::string GetSavePath();
  static std::string GetRejectedPath();

  // Saves of this run that did not reach the file, and why the last one did not ("" when none);
  // a fresh engine starts from none.
  static int FailedSaves();
  static const std::string& LastSaveFailure();

  static constexpr const char* kFileName = "SavedGame.json";
  static constexpr const char* kRejectedSuffix = ".rejected";
};

}  // namespace mtb
