/*
 * Chooses the directory for persistent files. Location works it out anew at each call, from the
 * override if one is set and otherwise from the environment, and Directory also creates it. A
 * later SetDirectory therefore affects later calls, not paths already handed out.
 */
#include "platform/storage/PersistentData.h"

#include <cstdlib>
#include <system_error>

#include "platform/core/Log.h"

namespace mtb {
namespace {
std::filesystem::path& Override() {
  // An empty path means that no override is set.
  static std::filesystem::path path;
  return path;
}

std::filesystem::path DefaultDirectory() {
  // An empty variable counts as unset. This one is used as it stands, with no subdirectory added.
  if (const char* env = std::getenv("MTB_DATA_DIR"); env && *env) return env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "ridgeline-mtb";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "ridgeline-mtb";
  return std::filesystem::current_path() / "ridgeline-mtb-data";
}
}  // namespace

std::filesystem::path PersistentData::Location() { return Override().empty() ? DefaultDirectory() : Override(); }

std::filesystem::path PersistentData::Directory() {
  const std::filesystem::path dir = Location();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // Failure is only logged and the path is still returned, so callers must handle errors when they
  // use it.
  if (ec) Log::Warning("Cannot create the data directory " + dir.string() + ": " + ec.message());
  return dir;
}

void PersistentData::SetDirectory(std::filesystem::path directory) { Override() = std::move(directory); }
void PersistentData::ClearOverride() { Override().clear(); }

}  // namespace mtb
