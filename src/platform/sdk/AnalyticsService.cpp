/*
 * Turns game events into JSON lines, writes each to the local file and, when a collector is
 * configured, posts them in signed batches. An event method begins a line, appends its fields and
 * hands over to EndLine, which closes it and queues a copy. Pump, called every frame by
 * AnalyticsRunner, moves the queue along: Send takes a batch from waiting to inFlight, and
 * Answered either forgets that batch or puts it back. Initialize must come first, as events before
 * it are dropped with a warning.
 */
#include "platform/sdk/AnalyticsService.h"

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/config/Config.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"
#include "platform/net/WebRequest.h"
#include "platform/sdk/HmacSha256.h"
#include "platform/sdk/EventLineWriter.h"
#include "platform/storage/PersistentData.h"

namespace mtb {
namespace {

struct State {
  bool initialized = false;
  std::string secretKey;
  EventLineWriter events;

  // Collector.
  std::string collector;
  std::deque<std::string> waiting;
  // The batch of the current request, kept until the answer so that a failure can put it back.
  std::vector<std::string> inFlight;
  std::shared_ptr<WebRequest> request;
  double nextSendAt = 0;
  double backoff = 0;
  bool warnedDrop = false;
};

PerEngine<State>& Slot() {
  static PerEngine<State> state;
  return state;
}

State& Current() { return *Slot(); }

const char* StatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start: return "start";
    case ProgressionStatus::Complete: return "complete";
    case ProgressionStatus::Fail: return "fail";
  }
  return "start";
}

// Writes the line begun with s.events.Begin and queues it for the collector.
void EndLine(State& s) {
  const std::string& line = s.events.End();
  if (s.collector.empty()) return;
  s.waiting.push_back(line);
  // Lines in flight count towards the cap, but only waiting ones can be dropped here: with 50 in
  // flight and 950 waiting, one more event makes 1001 and the oldest waiting line goes.
  if (s.waiting.size() + s.inFlight.size() > AnalyticsService::kMaxWaiting) {
    s.waiting.pop_front();
    if (!s.warnedDrop) {
      s.warnedDrop = true;
      Log::Warning("Analytics: the collector is not taking events; more than " +
                   std::to_string(AnalyticsService::kMaxWaiting) + " wait, so the oldest are dropped");
    }
  }
}

bool Ready(State& s) {
  if (s.initialized) return true;
  Log::Warning("Analytics: an event before the SDK was initialised is dropped");
  return false;
}

void AddProgression(ProgressionStatus status, std::initializer_list<std::string_view> progression) {
  State& s = Current();
  if (!Ready(s)) return;
  std::string& line = s.events.Begin("progression");
  line += ",\"status\":\"";
  line += StatusName(status);
  line += "\",\"progression\":[";
  for (const std::string_view& part : progression) {
    // The parts lie in one array, so comparing addresses finds the first one even when two parts
    // have equal text.
    if (&part != progression.begin()) line += ',';
    AppendJsonString(line, part);
  }
  line += ']';
  EndLine(s);
}

// Moves up to kBatchSize of the oldest lines into one JSON array; 120 waiting lines go out as 50,
// 50 and 20.
void Send(State& s, double now) {
  const size_t count = std::min(AnalyticsService::kBatchSize, s.waiting.size());
  std::string body = "[";
  for (size_t i = 0; i < count; ++i) {
    if (i) body += ',';
    body += s.waiting.front();
    s.inFlight.push_back(std::move(s.waiting.front()));
    s.waiting.pop_front();
  }
  body += ']';
  // Computed over the exact bytes to be posted, and before the next line moves the body away.
  const std::string signature = "sha256=" + HmacSha256Hex(s.secretKey, body);
  s.request = WebRequest::PostJson(s.collector, std::move(body));
  s.request->SetRequestHeader("X-Signature", signature);
  s.request->limits.maxBodyBytes = 64u << 10;  // the collector's answer is read for nothing but its status
  s.request->SendWebRequest();
  s.nextSendAt = now + AnalyticsService::kSendIntervalSeconds;
}

void Answered(State& s, double now) {
  if (s.request->error().empty()) {
    s.inFlight.clear();
    s.backoff = 0;
  } else {
    // Back to the front, oldest first, then the cap.
    for (auto it = s.inFlight.rbegin(); it != s.inFlight.rend(); ++it) s.waiting.push_front(std::move(*it));
    s.inFlight.clear();
    while (s.waiting.size() > AnalyticsService::kMaxWaiting) s.waiting.pop_front();
    // Successive failures wait 5, 10, 20, 40, 80, 160 and then 300 s, since 320 is capped; one
    // success resets this to 0.
    s.backoff = s.backoff <= 0 ? AnalyticsService::kSendIntervalSeconds
                               : std::min(s.backoff * 2, AnalyticsService::kMaxBackoffSeconds);
    // Replaces the time Send had set, so the wait runs from the failure and not from the start of
    // the post.
    s.nextSendAt = now + s.backoff;
    Log::Warning("Analytics: the collector did not take " + std::to_string(s.waiting.size()) +
                 " events (" + s.request->error() + "); next try in " + std::to_string(static_cast<int>(s.backoff)) + " s");
  }
  // Comes last because the warning above still reads the error; an empty request lets Pump send
  // again.
  s.request.reset();
}

class AnalyticsRunner final : public Behaviour {
 public:
  void Update() override { AnalyticsService::Pump(); }
};

}  // namespace

void AnalyticsService::Initialize(const std::string& gameKey, const std::string& secretKey) {
  State& s = Current();
  if (s.initialized) return;
  std::string error;
  if (!s.events.Open(PersistentData::Directory() / kFileName, &error))
    Log::Error("Analytics: events cannot be written: " + error);
  // Set even when the file could not be opened: lines are then still built and queued for the
  // collector.
  s.initialized = true;
  s.secretKey = secretKey;
  s.collector = Config::GetString("analytics.collector");
  s.nextSendAt = Time::realtimeAsDouble() + kSendIntervalSeconds;
  std::string& line = s.events.Begin("init");
  line += ",\"gameKey\":";
  AppendJsonString(line, gameKey);
  EndLine(s);
}

bool AnalyticsService::IsInitialized() { return Slot().Find() && Slot().Find()->initialized; }

void AnalyticsService::AddProgressionEvent(ProgressionStatus status, std::string_view progression01) {
  AddProgression(status, {progression01});
}

void AnalyticsService::AddProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                           std::string_view progression02) {
  AddProgression(status, {progression01, progression02});
}

void AnalyticsService::AddDesignEvent(std::string_view eventId) {
  State& s = Current();
  if (!Ready(s)) return;
  std::string& line = s.events.Begin("design");
  line += ",\"eventId\":";
  AppendJsonString(line, eventId);
  EndLine(s);
}

void AnalyticsService::Pump() {
  State* s = Slot().Find();
  if (!s || !s->initialized || s->collector.empty()) return;
  const double now = Time::realtimeAsDouble();
  if (s->request) {
    if (!s->request->isDone()) return;
    Answered(*s, now);
  }
  // Also reached in the call that handled an answer. A post sent at 10 s allows the next at 15 s:
  // answered at 12 s, the next batch waits until then; answered at 18 s, it goes at once.
  if (!s->waiting.empty() && now >= s->nextSendAt) Send(*s, now);
}

size_t AnalyticsService::WaitingEvents() {
  State* s = Slot().Find();
  return s ? s->waiting.size() + s->inFlight.size() : 0;
}

void AnalyticsService::RegisterTemplate() {
  Resources::RegisterPrefab(kTemplatePath, Prefab{"GameAnalytics", [] {
                                                    GameObject* root = GameObject::Create("GameAnalytics");
                                                    // Nothing else in this file calls Pump, so posting
                                                    // depends on an object made from this template.
                                                    root->AddComponent<AnalyticsRunner>();
                                                    return root;
                                                  }});
}

}  // namespace mtb
