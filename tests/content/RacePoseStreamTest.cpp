#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bike/bicycle_code.h"
#include "content/RegisterContent.h"
#include "content/race/RaceRun.h"
#include "content/race/RaceScene.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

// Seeded races replayed against a recorded stream of every bike's pose at every physics step.
// Work the engine saves (faster paths, skipped drawing work) must leave the race bit for bit as
// it was: a changed bit anywhere shows as the first second whose digest differs.
//
// Content changes (level files, bike templates) change the stream on purpose. Re-record it with
// MTB_RECORD_POSE_STREAM=1 build/test_content --gtest_filter='RacePoseStream*'
// only after checking that the code change alone still reproduces the old stream.

constexpr int kStepsPerLine = 50;  // one digest per second of game time

class Digest {
 public:
  void Add(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t k = 0; k < size; ++k) {
      hash_ ^= bytes[k];
      hash_ *= 0x100000001b3ull;
    }
  }
  void Add(float v) { Add(&v, sizeof v); }
  void Add(int v) { Add(&v, sizeof v); }
  void Add(bool v) { Add(static_cast<int>(v)); }
  void Add(const Vector3& v) { Add(v.x), Add(v.y), Add(v.z); }
  void Add(const Quaternion& q) { Add(q.x), Add(q.y), Add(q.z), Add(q.w); }
  std::string Hex() const {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
    return text;
  }

 private:
  uint64_t hash_ = 0xcbf29ce484222325ull;
};

// Created after the race, so in every step it runs after every bike, rider and AI has written its
// inputs: it sees the poses the previous physics step left.
class PoseTap final : public Behaviour {
 public:
  std::vector<const bicycle_code*> bikes;
  std::vector<std::string>* lines = nullptr;

  void FixedUpdate() override {
    for (const bicycle_code* bike : bikes) {
      const Transform& t = *bike->transform();
      digest_.Add(t.position());
      digest_.Add(t.rotation());
      const Rigidbody& body = *bike->m_Rigidbody;
      digest_.Add(body.velocity());
      digest_.Add(body.angularVelocity());
      digest_.Add(bike->bikeSpeed);
      digest_.Add(bike->distanceTraveled);
    }
    if (++steps_ % kStepsPerLine == 0) lines->push_back(digest_.Hex());
  }

 private:
  Digest digest_;
  int steps_ = 0;
};

std::string ResultDigest(const RaceResult& r) {
  Digest d;
  for (const RaceBikeResult& b : r.bikes) {
    d.Add(b.name.data(), b.name.size());
    d.Add(b.pos), d.Add(b.completionTime), d.Add(b.completionSeconds), d.Add(b.finishOrder), d.Add(b.finished);
    d.Add(b.distance), d.Add(b.crashes), d.Add(b.respawns), d.Add(b.restarts);
  }
  d.Add(r.clock), d.Add(r.checkpointsPassed), d.Add(r.win), d.Add(r.coinGain), d.Add(r.bonus), d.Add(r.allFinished);
  d.Add(&r.gameSeconds, sizeof r.gameSeconds);
  return "result " + d.Hex();
}

struct StreamCase {
  const char* level;
  int opponents;
};

class RacePoseStreamTest : public test::EngineTest, public ::testing::WithParamInterface<StreamCase> {
 protected:
  // The whole race as `mtb race` runs it, one digest line per second and the result's digest last.
  std::vector<std::string> Record(const StreamCase& c) {
    RegisterAllContent();
    RaceOptions options;
    options.opponents = c.opponents;
    options.driverControls = false;
    std::string error;
    auto race = BuildRace(c.level, options, error);
    EXPECT_TRUE(race) << error;
    if (!race) return {};
    DriveByAutopilot(*race);
    std::vector<std::string> lines;
    auto* tap = GameObject::Create("PoseTap")->AddComponent<PoseTap>();
    tap->lines = &lines;
    tap->bikes.push_back(race->player.bike);
    for (const BuiltBike& b : race->opponents) tap->bikes.push_back(b.bike);
    auto allFinished = [&] {
      for (const bicycle_code* bike : tap->bikes)
        if (!bike->IsRaceComplete()) return false;
      return true;
    };
    const double start = Time::timeAsDouble();
    while (!allFinished() && Time::timeAsDouble() - start < 600 - 1e-9) Frames(1);
    lines.push_back(ResultDigest(Summarise(*race, Time::timeAsDouble() - start)));
    return lines;
  }
  static std::filesystem::path StreamFile(const StreamCase& c) {
    return std::filesystem::path(MTB_SOURCE_DIR) / "tests/content/pose_streams" /
           (std::string(c.level) + "-" + std::to_string(c.opponents + 1) + ".txt");
  }
};

TEST_P(RacePoseStreamTest, EveryBikeRidesAsRecorded) {
  const StreamCase c = GetParam();
  const std::vector<std::string> lines = Record(c);
  ASSERT_GT(lines.size(), 10u) << "the race ran";
  const std::filesystem::path file = StreamFile(c);
  if (std::getenv("MTB_RECORD_POSE_STREAM")) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file);
    for (const std::string& line : lines) out << line << "\n";
    ASSERT_TRUE(out.good()) << file;
    GTEST_SKIP() << "recorded " << file;
  }
  std::ifstream in(file);
  ASSERT_TRUE(in) << "no recorded stream " << file;
  std::vector<std::string> recorded;
  for (std::string line; std::getline(in, line);) recorded.push_back(line);
  ASSERT_FALSE(recorded.empty()) << file;
  for (size_t k = 0; k < std::min(lines.size(), recorded.size()); ++k)
    ASSERT_EQ(lines[k], recorded[k]) << c.level << ": first difference at line " << k + 1 << " (second " << k + 1
                                     << " of the race, or the result)";
  EXPECT_EQ(lines.size(), recorded.size()) << "the race lasted another length";
}

INSTANTIATE_TEST_SUITE_P(Races, RacePoseStreamTest,
                         ::testing::Values(StreamCase{"race-long", 11}, StreamCase{"race-short", 5}),
                         [](const auto& info) {
                           return std::string(info.param.level == std::string("race-long") ? "Long" : "Short") +
                                  std::to_string(info.param.opponents + 1);
                         });

}  // namespace
}  // namespace mtb
