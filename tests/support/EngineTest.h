#pragma once
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/input/ScriptedInput.h"

namespace mtb::test {

// A temporary directory removed when the test ends.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Base fixture: a fresh engine per test, a temporary persistent data directory, scripted input,
// and the log kept off stderr (tests read it from the in-memory sink).
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  Engine& engine() { return *engine_; }
  ScriptedInput& input();
  const std::filesystem::path& dataDir() const { return data_->path(); }

  // Frames of fixed real length; 1/60 s unless told otherwise.
  void Frames(int count, float dt = 1.0f / 60.0f) { engine_->RunFrames(count, dt); }
  void Seconds(float seconds, float dt = 1.0f / 60.0f) { engine_->RunFor(seconds, dt); }

  // Destroys the engine and builds a new one on the same data directory, as a restart would.
  void RestartEngine();

 private:
  std::unique_ptr<TempDir> data_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace mtb::test
