/*
 * Checks the event log written to disk and its delivery to a collector over HTTP. Events go to a
 * file of JSON lines and also wait in memory, from where an object driven by engine frames posts
 * them in signed batches to a loopback server. Time is stepped by the tests, so waits of many
 * seconds are exact and quick. Sending needs UseCollector, while the file tests need only
 * Initialize or Connect. The checks also make sure that keys meant to stay private do not show up
 * in the files or the log.
 */
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/config/Config.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"
#include "platform/sdk/AnalyticsService.h"
#include "platform/sdk/Attribution.h"
#include "platform/sdk/HmacSha256.h"
#include "platform/sdk/JsonLinesFile.h"
#include "platform/sdk/Sha256.h"
#include "support/EngineTest.h"
#include "support/LoopbackServer.h"
#include "support/WebWait.h"

namespace mtb {
namespace {

using Json = nlohmann::json;

class AnalyticsServiceTest : public test::EngineTest {
 protected:
  // A file that does not exist gives an empty list, so a caller cannot tell it from an empty file.
  std::vector<std::string> FileLines(const char* name) {
    std::ifstream file(dataDir() / name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
  }
  // Frames of 1/10 s of real time for `seconds`, each waiting for the loopback's answers.
  void RealSeconds(double seconds) {
    // The tiny allowance keeps rounding in the summed frame times from adding one frame too many.
    const double until = Time::realtimeAsDouble() + seconds - 1e-9;
    while (Time::realtimeAsDouble() < until) {
      engine().Frame(0.1f);
      test::RunUntilWebIdle(engine());
    }
  }
  // The collector's address, and the SDK's own object that drives it every frame.
  void UseCollector(const test::LoopbackServer& server) {
    // The template has to be registered before the prefab is loaded from its path, and without an
    // instance of it nothing would drive the posting.
    AnalyticsService::RegisterTemplate();
    Object::Instantiate(*Resources::LoadPrefab(AnalyticsService::kTemplatePath));
    std::string error;
    ASSERT_TRUE(Config::Set("analytics.collector", server.url() + "/collect", &error)) << error;
  }
};

TEST_F(AnalyticsServiceTest, EveryEventIsOneLineWithExactlyItsKeys) {
  // The temporary stream closes at the end of this statement, so the broken line is on disk before
  // Initialize opens the file. It has no line break, so the next writer must add one or its first
  // event would be glued to it.
  std::ofstream(dataDir() / AnalyticsService::kFileName) << R"({"seq":9,"time":"x","sess)";  // torn by a crash
  AnalyticsService::Initialize("game-key", "secret-key");
  AnalyticsService::AddProgressionEvent(ProgressionStatus::Start, "3");
  AnalyticsService::AddProgressionEvent(ProgressionStatus::Complete, "GamePlay", "2");
  AnalyticsService::AddProgressionEvent(ProgressionStatus::Fail, "4");
  AnalyticsService::AddDesignEvent("PellixAds:Displayed:Google:ICON:Pebble \"Brigade\": 2");

  const auto lines = FileLines(AnalyticsService::kFileName);
  // One torn line, the init event, three progression events and one design event make six.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], R"({"seq":9,"time":"x","sess)") << "the torn line is ended, not rewritten";
  struct Expected {
    const char* type;
    std::set<std::string> keys;
    Json extra;
  };
  const std::set<std::string> head = {"seq", "time", "session", "type"};
  // Adds the four keys common to the events to those of one type. Comparing whole sets makes an
  // unexpected extra key fail as well as a missing one.
  auto with = [&](std::set<std::string> more) {
    more.insert(head.begin(), head.end());
    return more;
  };
  const Expected expected[] = {
      {"init", with({"gameKey"}), Json{{"gameKey", "game-key"}}},
      {"progression", with({"status", "progression"}), Json{{"status", "start"}, {"progression", {"3"}}}},
      {"progression", with({"status", "progression"}), Json{{"status", "complete"}, {"progression", {"GamePlay", "2"}}}},
      {"progression", with({"status", "progression"}), Json{{"status", "fail"}, {"progression", {"4"}}}},
      {"design", with({"eventId"}), Json{{"eventId", "PellixAds:Displayed:Google:ICON:Pebble \"Brigade\": 2"}}},
  };
  const std::regex isoTime(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z)");
  std::string session;
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(lines[i + 1]);
    const Json event = Json::parse(lines[i + 1]);
    std::set<std::string> keys;
    for (auto it = event.begin(); it != event.end(); ++it) keys.insert(it.key());
    EXPECT_EQ(keys, expected[i].keys);
    EXPECT_EQ(event["type"], expected[i].type);
    EXPECT_EQ(event["seq"], i + 1);
    EXPECT_TRUE(std::regex_match(event["time"].get<std::string>(), isoTime));
    EXPECT_TRUE(std::regex_match(event["session"].get<std::string>(), std::regex("[0-9a-f]{32}")));
    // The first event sets the session id that the remaining ones must repeat.
    if (i == 0) session = event["session"];
    EXPECT_EQ(event["session"], session);
    for (auto it = expected[i].extra.begin(); it != expected[i].extra.end(); ++it) EXPECT_EQ(event[it.key()], it.value());
  }
  for (const std::string& line : lines) EXPECT_EQ(line.find("secret-key"), std::string::npos);

  // The next run: a new session, numbering from 1 again.
  RestartEngine();
  AnalyticsService::Initialize("game-key", "secret-key");
  // The file is appended to across runs, so the new run's init event is the last line and not the
  // first.
  const Json first = Json::parse(FileLines(AnalyticsService::kFileName).back());
  EXPECT_EQ(first["seq"], 1);
  EXPECT_NE(first["session"], session);
}

TEST_F(AnalyticsServiceTest, TheCollectorGetsSignedBatchesOneAtATime) {
  test::LoopbackServer server;
  server.Set("/collect", test::LoopbackServer::Answer{200, "ok", 0.2});
  UseCollector(server);
  AnalyticsService::Initialize("g", "the-secret");
  // Together with the init event this makes 120 waiting events.
  for (int i = 0; i < 119; ++i) {
    std::string id = "event ";
    id += std::to_string(i);
    AnalyticsService::AddDesignEvent(id);
  }
  RealSeconds(4.8);
  EXPECT_EQ(server.RequestCount("/collect"), 0u) << "the first post waits its 5 s";
  // Frames race ahead of the slow collector: still one post in flight.
  test::RunFramesUntil(engine(), [&] { return Time::realtimeAsDouble() >= 20; }, 10, 0.1f);
  EXPECT_EQ(server.RequestCount("/collect"), 1u);
  EXPECT_LT(AnalyticsService::WaitingEvents(), 121u);
  server.Set("/collect", test::LoopbackServer::Answer{200, "ok"});
  // Two batches remain, and 11 s leaves room for two more posts 5 s apart.
  RealSeconds(11);
  const auto posts = server.Requests("/collect");
  ASSERT_EQ(posts.size(), 3u) << "120 events: 50 + 50 + 20, one post every 5 s";
  std::vector<size_t> sizes;
  int64_t nextSeq = 1;
  for (const auto& post : posts) {
    const Json batch = Json::parse(post.body);
    sizes.push_back(batch.size());
    // The counter runs on across batches, so a lost, repeated or reordered event would break the
    // sequence.
    for (const Json& event : batch) EXPECT_EQ(event["seq"], nextSeq++);
    // The signature covers the body exactly as sent. Parsing and writing the JSON again could
    // change its bytes and so the digest.
    EXPECT_EQ(post.headers.at("X-Signature"), "sha256=" + HmacSha256Hex("the-secret", post.body));
  }
  EXPECT_EQ(sizes, (std::vector<size_t>{50, 50, 20}));
  EXPECT_EQ(AnalyticsService::WaitingEvents(), 0u);
  EXPECT_FALSE(Log::Contains("the-secret"));
}

TEST_F(AnalyticsServiceTest, FailedPostsBackOffAndTheOldestEventsGiveWayPastTheCap) {
  test::LoopbackServer server;
  server.Set("/collect", test::LoopbackServer::Answer{503, "busy"});
  UseCollector(server);
  AnalyticsService::Initialize("g", "s");
  AnalyticsService::AddDesignEvent("first");
  // Tries at 5 s, then 5, 10, 20, 40 s after each failure: 5, 10, 20, 40, 80.
  std::vector<double> tries;
  size_t seen = 0;
  const double start = Time::realtimeAsDouble();
  // The fifth try falls at 80 s, so 85 s is enough to see it and stops before the next one.
  while (Time::realtimeAsDouble() - start < 85) {
    engine().Frame(0.25f);
    test::RunUntilWebIdle(engine());
    if (server.RequestCount("/collect") > seen) {
      seen = server.RequestCount("/collect");
      tries.push_back(Time::realtimeAsDouble() - start);
    }
  }
  const double expected[] = {5, 10, 20, 40, 80};
  ASSERT_EQ(tries.size(), 5u);
  // A try can only be noticed on a frame boundary, and frames are 0.25 s long, so the tolerance is
  // slightly wider than one frame.
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(tries[i], expected[i], 0.3) << "try " << i;
  EXPECT_EQ(AnalyticsService::WaitingEvents(), 2u) << "the init line and the one event wait";

  // No frame runs during this loop, so the queue is not drained while it fills. The two events
  // already waiting bring the total to 1102, which is 102 over the cap of 1000: init, "first" and
  // e0 to e99 give way, leaving e100 as the oldest.
  for (int i = 0; i < 1100; ++i) {
    std::string id = "e";
    id += std::to_string(i);
    AnalyticsService::AddDesignEvent(id);
  }
  EXPECT_EQ(AnalyticsService::WaitingEvents(), AnalyticsService::kMaxWaiting);
  EXPECT_EQ(Log::CountContaining("oldest are dropped"), 1u) << "one warning, not one per event";

  // Once the collector is back it takes the newest 1,000, oldest first.
  server.Set("/collect", test::LoopbackServer::Answer{200, "ok"});
  // Refused posts stay in the server's list, so this count is the index of the first post it
  // accepts.
  const size_t before = server.RequestCount("/collect");
  // The time limit ends the loop even if the queue never empties.
  while (AnalyticsService::WaitingEvents() > 0 && Time::realtimeAsDouble() - start < 2000) {
    engine().Frame(0.5f);
    test::RunUntilWebIdle(engine());
  }
  const auto posts = server.Requests("/collect");
  const Json firstAccepted = Json::parse(posts[before].body);
  EXPECT_EQ(firstAccepted.front()["eventId"], "e100");
  EXPECT_EQ(Json::parse(posts.back().body).back()["eventId"], "e1099");
  // The file has every event, whatever the collector took.
  EXPECT_EQ(FileLines(AnalyticsService::kFileName).size(), 1102u);
}

TEST_F(AnalyticsServiceTest, AttributionLogsTheKeysDigestNeverTheKey) {
  Attribution::Connect("MY-API-KEY", "start");
  Attribution::Connect("MY-API-KEY", "resume");
  const auto lines = FileLines(Attribution::kFileName);
  ASSERT_EQ(lines.size(), 2u);
  const Json first = Json::parse(lines[0]);
  const Json second = Json::parse(lines[1]);
  EXPECT_EQ(first["type"], "connect");
  EXPECT_EQ(first["reason"], "start");
  EXPECT_EQ(second["reason"], "resume");
  EXPECT_EQ(second["seq"], 2);
  // Only the first 8 hex digits of the SHA-256 digest are stored, enough to tell keys apart in a
  // log without writing the key itself.
  EXPECT_EQ(first["key"], Sha256::Hex("MY-API-KEY").substr(0, 8));
  std::set<std::string> keys;
  for (auto it = first.begin(); it != first.end(); ++it) keys.insert(it.key());
  EXPECT_EQ(keys, (std::set<std::string>{"seq", "time", "session", "type", "reason", "key"}));
  EXPECT_EQ(lines[0].find("MY-API-KEY"), std::string::npos);
}

TEST_F(AnalyticsServiceTest, AnOversizedFileIsKeptAsideAndANewOneStarted) {
  const auto file = dataDir() / AnalyticsService::kFileName;
  // The content is one byte over the limit and the line break adds another, hence the + 2 in the
  // size check on the file set aside.
  std::ofstream(file) << std::string(JsonLinesFile::kRotateBytes + 1, 'x') << "\n";
  AnalyticsService::Initialize("g", "s");
  EXPECT_EQ(FileLines(AnalyticsService::kFileName).size(), 1u) << "the init line alone";
  auto kept = file;
  // Appending with += extends the file name itself, where the / operator would start a new path
  // component.
  kept += ".1";
  EXPECT_EQ(std::filesystem::file_size(kept), JsonLinesFile::kRotateBytes + 2);
}

TEST_F(AnalyticsServiceTest, EventsBeforeInitializationAreDroppedWithAWarning) {
  AnalyticsService::AddDesignEvent("early");
  EXPECT_TRUE(Log::Contains("before the SDK was initialised"));
  // The early event is not held back for a later Initialize, and nothing of it reaches the file.
  EXPECT_TRUE(FileLines(AnalyticsService::kFileName).empty());
}

}  // namespace
}  // namespace mtb
