/*
 * Runs a scripted bike ride and measures it. The course and bike are built first, then a timeline
 * object that overwrites hub fields at set times and the scheduled key presses, and only after
 * that do frames run. Between frames the loop collects samples, distance and top speed, and the
 * bike's own counters are read at the end.
 */
#include "content/ride/RideRun.h"

#include <algorithm>
#include <map>

#include "bike/bicycle_code.h"
#include "bike/controlHub.h"
#include "content/ride/RideScene.h"
#include "platform/core/Engine.h"
#include "platform/core/NumberText.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/WheelCollider.h"

namespace mtb {
namespace {

// These lists decide which names a request may use and how their values are parsed. They must
// match the names in Apply: one listed only here would be accepted and then do nothing.
constexpr const char* kFlags[] = {"rearBrakeOn", "restartBike", "fullRestartBike", "reverse"};
constexpr const char* kAxes[] = {"Vertical", "Horizontal", "VerticalMassShift", "HorizontalMassShift"};

// Flags travel as floats too, with any nonzero value meaning true. An unknown name changes
// nothing.
void Apply(controlHub& hub, const std::string& field, float value) {
  if (field == "Vertical") hub.Vertical = value;
  if (field == "Horizontal") hub.Horizontal = value;
  if (field == "VerticalMassShift") hub.VerticalMassShift = value;
  if (field == "HorizontalMassShift") hub.HorizontalMassShift = value;
  if (field == "rearBrakeOn") hub.rearBrakeOn = value != 0;
  if (field == "restartBike") hub.restartBike = value != 0;
  if (field == "fullRestartBike") hub.fullRestartBike = value != 0;
  if (field == "reverse") hub.reverse = value != 0;
}

// Writes the held fields every frame after the drivers have written theirs (it is created after
// them, so its Update runs later).
class RideTimeline final : public Behaviour {
 public:
  Ref<controlHub> hub;
  std::vector<RideRequest::Field> fields;  // sorted by time
  void Update() override {
    if (!hub) return;
    // The small margin lets a field due exactly at this frame's time take effect now even if the
    // clock's sum has rounded slightly low.
    const double now = Time::timeAsDouble() + 1e-6;
    // Because the fields are sorted by time, the latest due value of each name wins. With Vertical
    // 1 at 0 s and 0 at 2 s, 1 is written until 2 s and 0 from then on: a field once due is held
    // to the end, never handed back to the drivers. Names not yet due are left alone.
    std::map<std::string, float> held;
    for (const RideRequest::Field& f : fields)
      if (f.at <= now) held[f.field] = f.value;
    for (const auto& [field, value] : held) Apply(*hub, field, value);
  }
};

RideSample Sample(const bicycle_code& bike) {
  const Transform& t = *bike.transform();
  const Vector3 e = t.eulerAngles();
  RideSample s;
  s.t = Time::timeAsDouble();
  s.position = t.position();
  s.yaw = e.y;
  s.roll = e.z;
  s.pitch = e.x;
  s.bikeSpeed = bike.bikeSpeed;
  s.crashed = bike.crashed;
  s.steerAngle = bike.coll_frontWheel->steerAngle();
  s.rearSidewaysStiffness = bike.coll_rearWheel->sidewaysFriction().stiffness;
  s.isReverseOn = bike.isReverseOn;
  s.respawns = bike.respawnCount();
  return s;
}

}  // namespace

bool RideRequest::IsField(const std::string& name) {
  for (const char* f : kFlags)
    if (name == f) return true;
  for (const char* f : kAxes)
    if (name == f) return true;
  return false;
}

// Flags accept just four texts, so "0.5" is refused for reverse but accepted for Vertical. A name
// that is not a flag is parsed as an axis without further checks, so test it with IsField first.
std::optional<float> RideRequest::ParseValue(const std::string& field, const std::string& text) {
  for (const char* f : kFlags)
    if (field == f) {
      if (text == "true" || text == "1") return 1.0f;
      if (text == "false" || text == "0") return 0.0f;
      return std::nullopt;
    }
  const std::optional<float> v = NumberText::ParseFloat(text);
  // Written as a negated range test so that NaN, which fails every comparison, is refused as well.
  if (!v || !(*v >= -1 && *v <= 1)) return std::nullopt;
  return v;
}

std::optional<RideResult> RunRide(const RideRequest& request, std::string& error) {
  auto scene = RideScene::Build(request.course, error, request.bike);
  if (!scene) return std::nullopt;
  bicycle_code& bike = *scene->bike.bike;
  {
    BuildBatch batch;
    auto* timeline = GameObject::Create("RideTimeline")->AddComponent<RideTimeline>();
    timeline->hub = scene->bike.hub;
    timeline->fields = request.fields;
    // A stable sort keeps the request's order for equal times, so of two values for one field at
    // the same moment the one listed later wins.
    std::stable_sort(timeline->fields.begin(), timeline->fields.end(),
                     [](const RideRequest::Field& a, const RideRequest::Field& b) { return a.at < b.at; });
  }
  for (const RideRequest::Key& k : request.keys) Input::Scripted().Schedule(k.at, k.key, k.hold);

  Engine& engine = Engine::Current();
  RideResult result;
  Vector3 last = bike.transform()->position();
  // Respawns and restarts are added together because a change in either means the bike was put
  // somewhere else.
  int restartsSeen = bike.respawnCount() + bike.restartCount();
  const double start = Time::timeAsDouble();
  double nextSample = start;
  // The margin keeps rounding in the summed frame times from adding an extra frame at the end.
  while (Time::timeAsDouble() - start < request.seconds - 1e-6) {
    // Samples are taken before the frame runs, so the first shows the starting state. At most one
    // is taken per frame, and the due time moves by the fixed interval, so late samples do not
    // shift the later ones.
    if (Time::timeAsDouble() >= nextSample - 1e-6) {
      result.samples.push_back(Sample(bike));
      nextSample += request.sampleEvery;
    }
    engine.Frame(request.frameSeconds);
    const Vector3 now = bike.transform()->position();
    const int restarts = bike.respawnCount() + bike.restartCount();
    // A frame in which the bike was put back is left out, or the jump would count as distance
    // ridden. The last position is still updated, so the next frame is measured from the new
    // place.
    if (restarts == restartsSeen) result.distance += Vector3::Distance(last, now);
    restartsSeen = restarts;
    last = now;
    result.topSpeed = std::max(result.topSpeed, bike.bikeSpeed);
  }
  // The loop samples only before a frame, so this adds the state after the last one.
  result.samples.push_back(Sample(bike));
  result.crashes = bike.crashCount();
  result.respawns = bike.respawnCount();
  result.restarts = bike.restartCount();
  return result;
}

}  // namespace mtb
