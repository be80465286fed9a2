/*
 * Turns tag names into small ids by their position in one process-wide list. Names are only
 * appended, so an id keeps its meaning while the process runs.
 */
#include "platform/core/Tags.h"

#include <vector>

#include "platform/core/Log.h"

namespace mtb {
namespace {
// Index 0 must stay "Untagged", the fallback of both Intern and Name.
std::vector<std::string>& Names() {
  static std::vector<std::string> names = {"Untagged",   "Respawn", "Finish", "EditorOnly",
                                           "MainCamera", "Player",  "GameController", "Ground"};
  return names;
}
}  // namespace

uint16_t Tags::Intern(std::string_view name) {
  auto& names = Names();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<uint16_t>(i);
  // Ids run from 0 to 0xFFFE; 0xFFFF is not handed out.
  if (names.size() >= 0xFFFF) {
    Log::Error("Too many tags; using \"Untagged\" for " + std::string(name));
    return 0;
  }
  names.emplace_back(name);
  return static_cast<uint16_t>(names.size() - 1);
}

const std::string& Tags::Name(uint16_t id) {
  auto& names = Names();
  return id < names.size() ? names[id] : names[0];
}

bool Tags::IsKnown(std::string_view name) {
  for (const auto& n : Names())
    if (n == name) return true;
  return false;
}

}  // namespace mtb
