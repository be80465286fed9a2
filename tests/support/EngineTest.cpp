/*
 * Gives a test its own data directory and engine. The directory is set before the engine is built
 * and removed after it is destroyed, so the engine does not outlive its files. RestartEngine
 * replaces the engine alone.
 */
#include "support/EngineTest.h"

#include <atomic>
#include <random>
#include <string>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/storage/PersistentData.h"

namespace mtb::test {

bool EnvironmentReady();

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  std::random_device device;
  const std::string name = "mtb-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                           std::to_string(device());
  path_ = std::filesystem::temp_directory_path() / name;
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void EngineTest::SetUp() {
  ASSERT_TRUE(EnvironmentReady());
  Log::SetEcho(false);
  Log::Clear();
  data_ = std::make_unique<TempDir>();
  PersistentData::SetDirectory(data_->path());
  engine_ = std::make_unique<Engine>();
}

void EngineTest::TearDown() {
  engine_.reset();
  PersistentData::ClearOverride();
  data_.reset();
}

ScriptedInput& EngineTest::input() { return Input::Scripted(); }

void EngineTest::RestartEngine() {
  // Destroyed first, because the assignment alone would build the new engine while the old one
  // still exists.
  engine_.reset();
  engine_ = std::make_unique<Engine>();
}

}  // namespace mtb::test
