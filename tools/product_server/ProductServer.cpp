/*
 * Answers the product server's POST requests and media downloads from a directory of JSON project
 * files and ad files, which are read again for each request. One callback serves all routes: it
 * logs the request, looks for an answer set for that path, waits out its delay, builds the
 * ordinary reply with AnswerFor or MediaFile and lays the set answer over it. The log and the set
 * answers are shared with the caller under mutex_. Start binds and runs the loop on a thread; Stop
 * wakes waiting callbacks, ends the loop and joins.
 */
#include "ProductServer.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <sstream>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace mtb::tools {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kProjectPath = "/kivo/fetchproject.php";
constexpr const char* kPlacementsPath = "/kivo/fetchadplacements.php";
constexpr const char* kAdIdsPath = "/tg/fetchServerAdIds.php";
constexpr const char* kCpProjectPath = "/pellixads/scripts/fetchcpproject.php";
constexpr const char* kCpAdUrlPath = "/pellixads/scripts/fetchcpadurl.php";

// The whole text must be one number that fits an int: "12" gives 12, while "", "12a", " 12" and an
// overflowing number give nothing. "-3" is accepted, so callers that need a range check it
// themselves.
std::optional<int> ParseInt(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

// A project file, or nullopt when it is missing or not a JSON object.
std::optional<json> ReadProject(const fs::path& data, int project) {
  // The file name is built from a parsed int, so the request's own text never becomes part of the
  // path.
  std::ifstream in(data / "projects" / (std::to_string(project) + ".json"), std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions turned off, bad JSON comes back as a discarded value, tested on the next line.
  json parsed = json::parse(text.str(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  return parsed;
}

// A field that wasn't sent reads the same as one sent empty.
std::string Field(const std::map<std::string, std::string>& fields, const std::string& name) {
  auto it = fields.find(name);
  return it == fields.end() ? std::string() : it->second;
}

// A missing list, or a value that isn't a list, reads as an empty one, so callers can loop without
// checks.
json Rows(const json& project, const char* key) {
  if (project.contains(key) && project.at(key).is_array()) return project.at(key);
  return json::array();
}

std::string Wrapped(json rows) { return json{{"Data", std::move(rows)}}.dump(); }

// One plain file name: no folders, no hidden files, nothing a path could climb out with.
bool IsPlainName(const std::string& name) {
  // Refusing a leading dot also rules out "." and "..".
  if (name.empty() || name.size() > 128 || name[0] == '.') return false;
  // Read as unsigned so that UTF-8 bytes above 0x7f pass; as negative chars they would fall below
  // 0x20 and be refused.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':') return false;
  return true;
}

// Goes by the ending, case included: "a.png" is an image, "a.PNG" is sent as plain bytes.
const char* ContentType(const std::string& name) {
  auto ends = [&](const char* suffix) {
    const std::string s(suffix);
    return name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
  };
  if (ends(".png")) return "image/png";
  if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
  if (ends(".mp4")) return "video/mp4";
  return "application/octet-stream";
}

}  // namespace

// What the serving threads and Stop share. `stopping` is guarded by stopMutex and ends delays
// early; loopEnded tells Start that the loop is over even if it never got to run.
struct ProductServer::Impl {
  httplib::Server server;
  std::mutex stopMutex;
  std::condition_variable stopSignal;
  bool stopping = false;
  std::atomic<bool> loopEnded{false};
};

ProductServer::ProductServer(fs::path dataDirectory) : data_(std::move(dataDirectory)), impl_(std::make_unique<Impl>()) {
  auto answer = [this](const httplib::Request& req, httplib::Response& res) {
    std::map<std::string, std::string> fields(req.params.begin(), req.params.end());
    Answer override;
    bool overridden = false;
    {
      std::lock_guard lock(mutex_);
      // Logged before any delay, so a caller can see a request that is still waiting for its
      // answer.
      requests_.push_back({req.path, fields});
      auto it = answers_.find(req.path);
      // An answer set for the exact path wins; one set for the media prefix plus "*" covers the
      // remaining media.
      if (it == answers_.end() && req.path.rfind(kMediaPrefix, 0) == 0) it = answers_.find(std::string(kMediaPrefix) + "*");
      if (it != answers_.end()) {
        override = it->second;
        overridden = true;
      }
    }
    if (overridden && override.delaySeconds > 0) {
      // Waits without holding mutex_, so other requests go on meanwhile. The condition also covers
      // a stop that came before the wait began.
      std::unique_lock lock(impl_->stopMutex);
      impl_->stopSignal.wait_for(lock, std::chrono::duration<double>(override.delaySeconds),
                                 [this] { return impl_->stopping; });
    }
    Reply reply;
    std::string type = "text/html; charset=UTF-8";
    if (req.method == "GET") {
      // What follows the prefix is a link such as "12/banner.png", the same form that AnswerFor
      // puts into FileLink.
      const std::string link = req.path.substr(std::string(kMediaPrefix).size());
      auto bytes = MediaFile(link);
      reply = bytes ? Reply{200, std::move(*bytes)} : Reply{404, "Not Found"};
      if (bytes) type = ContentType(link);
    } else {
      reply = AnswerFor(req.path, fields);
    }
    if (overridden) {
      // A set answer always replaces the status but the body only if it has one, so a bare status
      // goes out with the ordinary body.
      reply.status = override.status;
      if (override.body) reply.body = *override.body;
    }
    res.status = reply.status;
    if (overridden && override.cutOff) {
      // Held by a shared pointer because the provider runs after this callback has returned. For a
      // body of 1000 bytes the reply announces 1000 and sends 500.
      auto body = std::make_shared<std::string>(std::move(reply.body));
      res.set_content_provider(body->size(), type, [body](size_t offset, size_t, httplib::DataSink& sink) {
        if (offset == 0) sink.write(body->data(), body->size() / 2);
        return false;  // drops the connection with the rest unsent
      });
      return;
    }
    res.set_content(reply.body, type);
  };
  for (const char* path : {kProjectPath, kPlacementsPath, kAdIdsPath, kCpProjectPath, kCpAdUrlPath})
    impl_->server.Post(path, answer);
  impl_->server.Get(R"(/pellixads/ads/.*)", answer);
}

ProductServer::~ProductServer() { Stop(); }

bool ProductServer::Bind(const std::string& host, int port, std::string* error) {
  host_ = host;
  // Port 0 takes any free port and port_ then holds the real one; a failure of either kind ends up
  // as -1.
  port_ = port == 0 ? impl_->server.bind_to_any_port(host) : (impl_->server.bind_to_port(host, port) ? port : -1);
  if (port_ <= 0) {
    if (error) *error = "cannot listen on " + host + ":" + std::to_string(port);
    port_ = 0;
    return false;
  }
  return true;
}

bool ProductServer::Start(const std::string& host, int port, std::string* error) {
  if (!Bind(host, port, error)) return false;
  impl_->loopEnded = false;
  thread_ = std::thread([this] {
    impl_->server.listen_after_bind();
    // Lets the wait in Start finish when the loop returns at once, where is_running() might never
    // be seen as true.
    impl_->loopEnded = true;
  });
  // A stop before the loop runs would be lost (and the join would wait for good): return only
  // once the server answers.
  while (!impl_->server.is_running() && !impl_->loopEnded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void ProductServer::Stop() {
  {
    // The flag changes under the lock, so a callback can't miss the signal between testing it and
    // falling asleep.
    std::lock_guard lock(impl_->stopMutex);
    impl_->stopping = true;
  }
  // Delayed callbacks are woken before the join, which would otherwise last as long as their
  // delays.
  impl_->stopSignal.notify_all();
  impl_->server.stop();
  if (thread_.joinable()) thread_.join();
}

std::string ProductServer::baseAddress() const { return "http://" + host_ + ":" + std::to_string(port_); }

void ProductServer::SetAnswer(const std::string& path, Answer answer) {
  std::lock_guard lock(mutex_);
  answers_[path] = std::move(answer);
}

void ProductServer::ClearAnswers() {
  std::lock_guard lock(mutex_);
  answers_.clear();
}

std::vector<ProductServer::Request> ProductServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

size_t ProductServer::RequestCount(const std::string& path) const {
  std::lock_guard lock(mutex_);
  size_t count = 0;
  for (const Request& r : requests_) count += r.path == path;
  return count;
}

// Refusals are plain text with status 200, so a client has to tell them from data by the body. The
// ad list is handled first because it names many projects, ProjectId1 up to Count, where the other
// paths name one.
ProductServer::Reply ProductServer::AnswerFor(const std::string& path,
                                              const std::map<std::string, std::string>& fields) const {
  const std::string signature = Field(fields, "Signature");
  if (path == kCpAdUrlPath) {
    const auto count = ParseInt(Field(fields, "Count"));
    // Checked before the loop, which reads a project file for each id.
    if (!count || *count < 0 || *count > 1000) return {200, "Failed: Count missing or out of range"};
    json rows = json::array();
    bool signatureKnown = false;
    for (int i = 1; i <= *count; ++i) {
      const auto id = ParseInt(Field(fields, "ProjectId" + std::to_string(i)));
      if (!id) return {200, "Failed: ProjectId" + std::to_string(i) + " missing"};
      const auto project = ReadProject(data_, *id);
      if (!project) continue;  // a promoted project that left the server has no media
      // One listed project with the right signature is enough for the whole list.
      signatureKnown = signatureKnown || project->value("Signature", "") == signature;
      for (const json& media : Rows(*project, "Media")) {
        if (!media.is_object()) continue;
        rows.push_back({{"Name", media.value("Name", "")},
                        {"Project", *id},
                        {"AdType", media.value("AdType", 0)},
                        {"FileLink", std::to_string(*id) + "/" + media.value("File", "")},
                        {"DownloadLink", media.value("DownloadLink", "")}});
      }
    }
    // A Count of 0 gets an empty list, while a list whose projects are all missing ends here, as
    // no signature was matched.
    if (!signatureKnown && *count > 0) return {200, "Invalid Signature"};
    return {200, Wrapped(std::move(rows))};
  }

  const auto id = ParseInt(Field(fields, "ProjectId"));
  if (!id) return {200, "Failed: ProjectId missing"};
  const auto project = ReadProject(data_, *id);
  if (!project) return {200, "Sorry, no project " + std::to_string(*id) + " on this server"};
  if (project->value("Signature", "") != signature) return {200, "Invalid Signature"};

  if (path == kProjectPath) {
    // Sent as a bare object, "{}" when the project has none, without the "Data" wrapper of the
    // other lists.
    json switches = project->contains("Switches") ? project->at("Switches") : json::object();
    return {200, switches.dump()};
  }
  if (path == kPlacementsPath) return {200, Wrapped(Rows(*project, "Placements"))};
  if (path == kAdIdsPath) {
    const json banners = Rows(*project, "Banners");
    const json ids = Rows(*project, "AdIds");
    if (banners.empty() && ids.empty()) return {200, "No Data"};
    // Two JSON texts, one per line, banners first. If just one list is empty its line is still
    // sent, as {"Data":[]}, so the order holds.
    return {200, Wrapped(banners) + "\n" + Wrapped(ids)};
  }
  if (path == kCpProjectPath) {
    json idRows = json::array();
    json texts = json::array();
    for (const json& promoted : Rows(*project, "Promotes")) {
      if (!promoted.is_number_integer()) continue;
      const int other = promoted.get<int>();
      // The id is listed even if that project's file is missing; only its messages are left out.
      idRows.push_back({{"Id", other}});
      if (auto otherProject = ReadProject(data_, other))
        for (const json& message : Rows(*otherProject, "PromoMessages"))
          if (message.is_string()) texts.push_back({{"Project", other}, {"PromoMessage", message}});
    }
    // Ids without a single message get the same text as no ids at all.
    if (idRows.empty() || texts.empty()) return {200, "No Promo Message Synced"};
    return {200, Wrapped(std::move(idRows)) + "\n" + Wrapped(std::move(texts))};
  }
  return {404, "Not Found"};
}

std::optional<std::string> ProductServer::MediaFile(const std::string& fileLink) const {
  // Splits at the first slash: "12/banner.png" becomes folder "12" and name "banner.png". A
  // further slash stays in the name and is refused by IsPlainName.
  const size_t slash = fileLink.find('/');
  if (slash == std::string::npos) return std::nullopt;
  const std::string folder = fileLink.substr(0, slash);
  const std::string name = fileLink.substr(slash + 1);
  // ParseInt refuses an empty or overflowing folder, and the digit check refuses "-5", which
  // ParseInt would accept.
  if (!ParseInt(folder) || folder.find_first_not_of("0123456789") != std::string::npos || !IsPlainName(name))
    return std::nullopt;
  const fs::path file = data_ / "ads" / folder / name;
  std::error_code ec;
  // Only plain files of the data directory: a link could point anywhere on the machine.
  if (fs::symlink_status(data_ / "ads" / folder, ec).type() != fs::file_type::directory) return std::nullopt;
  // symlink_status doesn't follow links, and a missing file or an error gives a type other than
  // regular, so those end here too.
  if (fs::symlink_status(file, ec).type() != fs::file_type::regular) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace mtb::tools
