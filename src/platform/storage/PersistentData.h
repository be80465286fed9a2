#pragma once
#include <filesystem>

namespace mtb {

// Where the game keeps files that survive restarts: $MTB_DATA_DIR when set, else the XDG data
// directory ($XDG_DATA_HOME or ~/.local/share) under "ridgeline-mtb". A directory set by the
// program (--data-dir) wins over both.
class PersistentData {
 public:
  static std::filesystem::path Directory();  // created on first use
  static std::filesystem::path Location();   // the same, not created
  static void SetDirectory(std::filesystem::path directory);
  static void ClearOverride();
};

}  // namespace mtb
