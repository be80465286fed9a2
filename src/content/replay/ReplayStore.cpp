/*
 * Names, writes, reads and prunes the replay and ghost files. Saving a replay writes the new file
 * first and then deletes the oldest ones, while a ghost has one file per level name that is
 * overwritten only by a faster run. Failures come back as an empty or false result with a text in
 * the error argument, mostly with the file's path put in front.
 */
#include "content/replay/ReplayStore.h"

#include <algorithm>
#include <ctime>
#include <system_error>
#include <vector>

#include "platform/storage/FileIO.h"
#include "platform/storage/PersistentData.h"

namespace mtb {
namespace {

namespace fs = std::filesystem;

// A level name as a file name: letters, digits, '-' and '_' kept, anything else '_'.
std::string FileSafe(const std::string& name) {
  std::string out;
  // The cast is needed because isalnum is undefined for negative char values, which bytes of
  // non-ASCII letters can be.
  for (char c : name)
    out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
  return out.empty() ? "race" : out;
}

// UTC keeps names independent of the machine's time zone; 0 gives "19700101-000000".
std::string TimeStamp(int64_t unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

// Oldest first by write time; the file just written stays whatever the clock says.
void Prune(const fs::path& directory, const fs::path& keep) {
  // Files without the replay extension are neither counted nor removed, so other things left in
  // the directory survive.
  std::error_code ec;
  std::vector<std::pair<fs::file_time_type, fs::path>> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory, ec))
    if (entry.is_regular_file(ec) && entry.path().extension() == ".mtbr" && entry.path() != keep)
      files.push_back({entry.last_write_time(ec), entry.path()});
  // One of the kept places belongs to the file just written, which is not in the list.
  const size_t others = ReplayStore::kKeptReplays - 1;
  if (files.size() <= others) return;
  std::sort(files.begin(), files.end());
  // With 22 other files and 19 places, k runs from 0 to 2: the three oldest go and 19 stay beside
  // the new one. Equal write times are ordered by path.
  for (size_t k = 0; k + others < files.size(); ++k) FileIO::Remove(files[k].second);
}

}  // namespace

std::string KitRecordingName(bool survival, int level) {
  return survival ? "survival" : "level" + std::to_string(level);
}

fs::path ReplayStore::ReplayDirectory() { return PersistentData::Directory() / "replays"; }

fs::path ReplayStore::GhostPath(const std::string& level) {
  return PersistentData::Directory() / "ghosts" / (FileSafe(level) + ".mtbg");
}

std::optional<fs::path> ReplayStore::SaveReplay(const Replay& replay, std::string& error) {
  const fs::path directory = ReplayDirectory();
  std::error_code ec;
  fs::create_directories(directory, ec);
  if (ec) {
    error = "cannot create " + directory.string() + ": " + ec.message();
    return std::nullopt;
  }
  const std::string stem = FileSafe(replay.level) + "-" + TimeStamp(replay.recordedAtUnixSeconds);
  fs::path file = directory / (stem + ".mtbr");
  // The stamp counts whole seconds, so a second save of the same level within one second gets
  // "-2", the next "-3", and no earlier replay is overwritten.
  for (int k = 2; FileIO::Exists(file); ++k) file = directory / (stem + "-" + std::to_string(k) + ".mtbr");
  if (!FileIO::WriteAtomically(file, EncodeReplay(replay), &error)) return std::nullopt;
  // Pruning waits for a successful write, so a failed save costs no older replay.
  Prune(directory, file);
  return file;
}

std::optional<Replay> ReplayStore::LoadReplay(const fs::path& file, std::string& error) {
  std::error_code ec;
  if (fs::is_directory(file, ec)) {
    error = "cannot read " + file.string() + ": it is a directory";
    return std::nullopt;
  }
  std::string readError;
  const auto bytes = FileIO::Read(file, &readError);
  if (!bytes) {
    error = "cannot read " + file.string() + (readError.empty() ? "" : ": " + readError);
    return std::nullopt;
  }
  auto replay = DecodeReplay(*bytes, error);
  if (!replay) error = file.string() + ": " + error;
  return replay;
}

std::optional<GhostRun> ReplayStore::LoadGhost(const std::string& level, std::string& error) {
  // Cleared first because callers tell "no ghost yet" from "could not be read" only by whether
  // this is empty.
  error.clear();
  const fs::path file = GhostPath(level);
  if (!FileIO::Exists(file)) return std::nullopt;
  const auto bytes = FileIO::Read(file, &error);
  if (!bytes) return std::nullopt;
  auto ghost = DecodeGhost(*bytes, error);
  if (!ghost) error = file.string() + ": " + error;
  return ghost;
}

bool ReplayStore::KeepIfBest(const GhostRun& run, std::string& error) {
  // Kept apart from the caller's error, so a ghost that failed to load is not reported as a
  // failure to save. On equal times the stored ghost stays.
  std::string loadError;
  const auto stored = LoadGhost(run.level, loadError);
  // A damaged ghost is replaced: the new run is the best one that can be read.
  if (stored && stored->completionTime <= run.completionTime) return false;
  const fs::path file = GhostPath(run.level);
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  return FileIO::WriteAtomically(file, EncodeGhost(run), &error);
}

}  // namespace mtb
