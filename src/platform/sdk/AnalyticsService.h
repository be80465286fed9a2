#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace mtb {

enum class ProgressionStatus { Start, Complete, Fail };

// The game-analytics SDK. Every event is one JSON line appended to "analytics.jsonl" in the
// persistent data directory and flushed at once, with exactly these keys: `seq` (1, 2, … per
// run), `time` (UTC, ISO 8601 with milliseconds), `session` (32 hex digits, new each run) and
// `type`; then "init" has `gameKey`, "progression" has `status` ("start", "complete", "fail")
// and `progression` (one or two texts), "design" has `eventId`.
//
// With the configuration's `analytics.collector` set, the lines also go to that address as JSON
// arrays (at most 50 a post, one post in flight, one every 5 s), signed with a header
// "X-Signature: sha256=<hex HMAC-SHA256 of the body under the secret key>". A failed post is
// retried with a backoff from 5 s doubling to 5 min; at most 1,000 events wait (the oldest are
// dropped, with one warning). Nothing blocks a frame; the secret key stays in memory.
class AnalyticsService {
 public:
  static void Initialize(const std::string& gameKey, const std::string& secretKey);
  static bool IsInitialized();
  static void AddProgressionEvent(ProgressionStatus status, std::string_view progression01);
  static void AddProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                  std::string_view progression02);
  static void AddDesignEvent(std::string_view eventId);

  // Advances the collector: sends, reads answers, schedules retries. Run once a frame by the
  // SDK's own object (the template "GameAnalytics/GameAnalytics").
  static void Pump();
  static size_t WaitingEvents();  // lines not yet accepted by the collector

  // Registers the template "GameAnalytics/GameAnalytics" (its root runs Pump every frame).
  static void RegisterTemplate();

  static constexpr const char* kFileName = "analytics.jsonl";
  static constexpr const char* kTemplatePath = "GameAnalytics/GameAnalytics";
  static constexpr size_t kBatchSize = 50;
  static constexpr size_t kMaxWaiting = 1000;
  static constexpr double kSendIntervalSeconds = 5;
  static constexpr double kMaxBackoffSeconds = 300;
};

}  // namespace mtb
