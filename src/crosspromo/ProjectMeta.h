#pragma once
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mtb {

// The authoring tools' record of what has been synced with the product server, per platform.
// Read and written by field name; missing fields keep their defaults, and the JSON readers throw
// nlohmann::json::exception on a field of the wrong type (callers catch it).

struct ProjectComplete {
  std::string Platform;
  std::string SyncType;
  bool IsSynced = false;

  ProjectComplete() = default;
  ProjectComplete(std::string platform, std::string syncType, bool isSynced)
      : Platform(std::move(platform)), SyncType(std::move(syncType)), IsSynced(isSynced) {}
};

struct AdComplete {
  std::string Platform;
  std::string SyncType;
  bool IsSynced = false;
  int SyncCounter = 0;
  std::vector<std::string> FileName;

  AdComplete() = default;
  AdComplete(std::string platform, std::string syncType, bool isSynced)
      : Platform(std::move(platform)), SyncType(std::move(syncType)), IsSynced(isSynced) {}
};

struct ProjectMeta {
  int ProjectId = 0;
  std::string ProjectVersion;
  std::vector<ProjectComplete> CheckList;
  std::optional<std::vector<AdComplete>> AdCompleted;  // absent when built from id and version only

  ProjectMeta() = default;
  ProjectMeta(int projectId, std::string projectVersion)
      : ProjectId(projectId), ProjectVersion(std::move(projectVersion)), CheckList() {}
  ProjectMeta(int projectId, std::string projectVersion, std::vector<ProjectComplete> checkList,
              std::vector<AdComplete> adCompleted)
      : ProjectId(projectId), ProjectVersion(std::move(projectVersion)), CheckList(std::move(checkList)),
        AdCompleted(std::move(adCompleted)) {}
};

// An int field read by name: a number that is whole and fits an int, else the reader's
// out_of_range (a server's 1e10 would otherwise be cast to int, which is undefined).
template <class Json>
int IntField(const Json& j, const char* key, int fallback) {
  if (!j.contains(key)) return fallback;
  const Json& v = j.at(key);
  if (!v.is_number()) return v.template get<int>();  // the reader's own type error
  const double d = v.template get<double>();
  const bool fits = v.is_number_unsigned() ? v.template get<uint64_t>() <= static_cast<uint64_t>(INT_MAX)
                    : v.is_number_integer() ? v.template get<int64_t>() >= INT_MIN && v.template get<int64_t>() <= INT_MAX
                                            : d == std::floor(d) && d >= INT_MIN && d <= INT_MAX;
  if (!fits) throw Json::out_of_range::create(406, std::string(key) + " is not a whole number that fits", &v);
  return v.is_number_float() ? static_cast<int>(d) : static_cast<int>(v.template get<int64_t>());
}

template <class Json>
void to_json(Json& j, const ProjectComplete& r) {
  j = Json::object();
  j["Platform"] = r.Platform;
  j["SyncType"] = r.SyncType;
  j["IsSynced"] = r.IsSynced;
}

template <class Json>
void from_json(const Json& j, ProjectComplete& r) {
  r.Platform = j.value("Platform", r.Platform);
  r.SyncType = j.value("SyncType", r.SyncType);
  r.IsSynced = j.value("IsSynced", r.IsSynced);
}

template <class Json>
void to_json(Json& j, const AdComplete& r) {
  j = Json::object();
  j["Platform"] = r.Platform;
  j["SyncType"] = r.SyncType;
  j["IsSynced"] = r.IsSynced;
  j["SyncCounter"] = r.SyncCounter;
  j["FileName"] = r.FileName;
}

template <class Json>
void from_json(const Json& j, AdComplete& r) {
  r.Platform = j.value("Platform", r.Platform);
  r.SyncType = j.value("SyncType", r.SyncType);
  r.IsSynced = j.value("IsSynced", r.IsSynced);
  r.SyncCounter = IntField(j, "SyncCounter", r.SyncCounter);
  if (j.contains("FileName")) r.FileName = j.at("FileName").template get<std::vector<std::string>>();
}

template <class Json>
void to_json(Json& j, const ProjectMeta& r) {
  j = Json::object();
  j["ProjectId"] = r.ProjectId;
  j["ProjectVersion"] = r.ProjectVersion;
  j["CheckList"] = r.CheckList;
  if (r.AdCompleted) j["AdCompleted"] = *r.AdCompleted;
}

template <class Json>
void from_json(const Json& j, ProjectMeta& r) {
  r.ProjectId = IntField(j, "ProjectId", r.ProjectId);
  r.ProjectVersion = j.value("ProjectVersion", r.ProjectVersion);
  if (j.contains("CheckList")) r.CheckList = j.at("CheckList").template get<std::vector<ProjectComplete>>();
  if (j.contains("AdCompleted") && !j.at("AdCompleted").is_null())
    r.AdCompleted = j.at("AdCompleted").template get<std::vector<AdComplete>>();
}

}  // namespace mtb
