// Cost of keeping the player's progress: a SaveProgress + LoadProgress round trip of a save with
// 100 riders (serialise, digest, atomic replace, read, parse, verify) against writing and reading
// the same bytes with plain file calls. Both sides flush the file to disk, as a save must, so
// the ratio shows what the save format and its digest add to the unavoidable I/O.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchDirectory.h"
#include "BenchRatios.h"
#include "kit/Kivo_SaveSystem.h"
#include "kit/SaveData.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/FileIO.h"

namespace mtb {
namespace {

constexpr int kRiders = 100;

using bench::BenchDirectory;

void FillSave() {
  SaveData::Instance = std::make_shared<SaveData>();
  SaveData& save = *SaveData::Instance;
  save.Level = 37;
  save.Coins = 125'400;
  save.MusicVolume = -12.5f;
  save.SFXVolume = -3.0f;
  save.PellixAdsCounter = 12;
  save.PellixAdsConditionalCounter = 3;
  for (int i = 0; i < kRiders; ++i) save.PlayersData.emplace_back(i % 3 != 0);
}

void BM_SaveRoundTrip(benchmark::State& state) {
  Log::SetEcho(false);
  BenchDirectory dir("kit");
  Engine engine;
  FillSave();
  for (auto _ : state) {
    if (!Kivo_SaveSystem::SaveProgress()) state.SkipWithError("save failed");
    SaveData::Instance = std::make_shared<SaveData>();
    if (Kivo_SaveSystem::LoadProgress() != SaveLoadStatus::Loaded) state.SkipWithError("load did not verify");
    benchmark::DoNotOptimize(SaveData::Instance->Coins);
  }
}
BENCHMARK(BM_SaveRoundTrip)->Unit(benchmark::kMicrosecond);

// What the format costs without the disk: serialise, digest, parse, apply and verify.
void BM_SaveFormatOnly(benchmark::State& state) {
  Log::SetEcho(false);
  Engine engine;
  FillSave();
  for (auto _ : state) {
    SaveData::Instance->hashOfSaveData = Kivo_SaveSystem::HashGenerator(Kivo_SaveSystem::SaveObjectJSON());
    const std::string text = SaveData::Instance->ToJsonText();
    SaveData loaded;
    loaded.ApplyJson(nlohmann::json::parse(text));
    const bool verified = Kivo_SaveSystem::HashGenerator(Kivo_SaveSystem::SaveObjectJSON()) == loaded.hashOfSaveData;
    benchmark::DoNotOptimize(verified);
  }
}
BENCHMARK(BM_SaveFormatOnly)->Unit(benchmark::kMicrosecond);

// The same bytes, written (and flushed) and read back with the C library's file calls.
void BM_PlainFileRoundTrip(benchmark::State& state) {
  Log::SetEcho(false);
  BenchDirectory dir("kit");
  std::string bytes;
  {
    Engine engine;
    FillSave();
    Kivo_SaveSystem::SaveProgress();
    bytes = *FileIO::Read(Kivo_SaveSystem::GetSavePath());
  }
  const std::string path = (dir.path() / "plain.json").string();
  std::string back(bytes.size(), '\0');
  for (auto _ : state) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fflush(out);
    ::fsync(::fileno(out));
    std::fclose(out);
    std::FILE* in = std::fopen(path.c_str(), "rb");
    const size_t read = std::fread(back.data(), 1, back.size(), in);
    std::fclose(in);
    benchmark::DoNotOptimize(read);
    benchmark::DoNotOptimize(back.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_PlainFileRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mtb

int main(int argc, char** argv) {
  return mtb::bench::RunAndPrintRatios(argc, argv, [](const mtb::bench::RatioReporter& r) {
    const double save = r.Seconds("BM_SaveRoundTrip");
    std::printf("save round trip with %d riders: %.1f us (format and digest alone: %.1f us)\n", mtb::kRiders,
                save * 1e6, r.Seconds("BM_SaveFormatOnly") * 1e6);
    return std::vector<mtb::bench::RatioLine>{
        {"save_roundtrip_vs_plain_io", mtb::bench::SafeRatio(save, r.Seconds("BM_PlainFileRoundTrip"))},
    };
  });
}
