#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace mtb {

// A level file checked as the game plays it: the course, the race block, the level block and the
// bikes its riders ride. Every problem is one line "FILE: FIELD: what is wrong", all of them at
// once, so an author fixes a file in one go.
std::vector<std::string> CheckLevel(const nlohmann::json& json, const std::string& file);

struct LevelFileCheck {
  bool readable = false;  // false: the file could not be read at all (missing, a folder, no access)
  std::string readError;
  std::vector<std::string> problems;  // of a readable file; text that is not JSON is one problem
};
// Problems name the file as `shownAs` (default: the path as given).
LevelFileCheck CheckLevelFile(const std::filesystem::path& path, const std::string& shownAs = "");

}  // namespace mtb
