// Cross-promotion costs measured side by side:
//  - catalogue_vs_json: reading a 2,000-entry media answer (parse, FileLink rules, eligibility with
//    its warnings, clean-up decision) against parsing the same text with nlohmann alone;
//  - downloads_vs_curl: 50 files of 256 KiB from the reference server through PellixAds (frames
//    polling the web layer, each file written through a flushed temporary file) against a blocking
//    libcurl loop that fetches and writes them the same way.
#include <fcntl.h>
#include <unistd.h>

#include <curl/curl.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "BenchRatios.h"
#include "ProductServer.h"
#include "ads/Tollgate.h"
#include "crosspromo/CatalogueAnswers.h"
#include "crosspromo/CatalogueRules.h"
#include "crosspromo/PellixAds.h"
#include "crosspromo/SharedUtils.h"
#include "platform/config/Config.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/storage/PersistentData.h"

namespace fs = std::filesystem;
using namespace mtb;

namespace {

// A media answer of 2,000 entries: 400 projects of five entries, every tenth project without an
// interstitial picture (so the warnings are part of the cost).
const std::string& MediaAnswerText() {
  // Built on the first call and kept, so both catalogue benchmarks read the same bytes.
  static const std::string text = [] {
    nlohmann::json rows = nlohmann::json::array();
    for (int p = 1; p <= 400; ++p)
      for (int k = 0; k < 5; ++k) {
        // The five types are 1, 2, 4, 7, 7 for project 11, but 1, 4, 4, 7, 7 for project 10: every
        // tenth project swaps its only type 2 entry for a second type 4.
        const int type = k == 0 ? 1 : k == 1 ? (p % 10 == 0 ? 4 : 2) : k == 2 ? 4 : 7;
        rows.push_back({{"Name", "Promoted app " + std::to_string(p)},
                        {"Project", p},
                        {"AdType", type},
                        {"FileLink", std::to_string(p) + "/media-" + std::to_string(k) + ".png"},
                        {"DownloadLink", "https://play.google.com/store/apps/details?id=com.example.app" + std::to_string(p)}});
      }
    return nlohmann::json{{"Data", rows}}.dump();
  }();
  return text;
}

// Owns a temporary directory for its lifetime. The process id separates concurrent runs and rand()
// separates several trees within one run; removal ignores errors so that the destructor does not
// throw.
struct TempTree {
  fs::path root = fs::temp_directory_path() / ("mtb-bench-" + std::to_string(::getpid()) + "-" + std::to_string(rand()));
  TempTree() { fs::create_directories(root); }
  ~TempTree() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

void BM_CatalogueRead(benchmark::State& state) {
  TempTree data;
  // Three folders match projects in the answer (1 to 400), one number lies beyond them and one
  // name is no number, so the clean-up decision meets different cases.
  for (const char* folder : {"3", "7", "250", "1000", "saves"}) fs::create_directories(data.root / folder);
  size_t warnings = 0;
  for (auto _ : state) {
    MediaAnswer answer = ReadMediaAnswer(MediaAnswerText());
    // The result runs parallel to answer.entries: eligible[i] speaks for entry i, so the entries
    // must keep their order until the loop below has used it.
    const auto eligible = CatalogueRules::EligibleEntries(answer.entries, [&](const std::string& w) {
      ++warnings;
      benchmark::DoNotOptimize(w.data());
    });
    // Eligible entries are moved out rather than copied, which is fine because the answer is read
    // anew in each iteration.
    std::vector<CrossPromoURL> kept;
    kept.reserve(answer.entries.size());
    for (size_t i = 0; i < answer.entries.size(); ++i)
      if (eligible[i]) kept.push_back(std::move(answer.entries[i]));
    auto doomed = CatalogueRules::FoldersToClean(data.root, kept);
    benchmark::DoNotOptimize(doomed.data());
  }
  state.counters["warnings/iter"] = static_cast<double>(warnings) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CatalogueRead)->Unit(benchmark::kMillisecond);

void BM_NlohmannParse(benchmark::State& state) {
  for (auto _ : state) {
    auto parsed = nlohmann::json::parse(MediaAnswerText());
    benchmark::DoNotOptimize(parsed.size());
  }
}
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);

// --- Downloads --------------------------------------------------------------------------------

constexpr int kFiles = 50;
// 262,144 bytes a file, so one iteration of either download benchmark transfers 13,107,200 bytes.
constexpr size_t kFileBytes = 256 * 1024;

// The files and canned answers that both download benchmarks use. The tree is declared before the
// server, so the server is destroyed first and its files outlive it.
struct DownloadServer {
  TempTree data;
  std::unique_ptr<tools::ProductServer> server;
  std::string media;

  DownloadServer() {
    fs::create_directories(data.root / "ads" / "7");
    // A fixed seed gives the same file contents in every run.
    std::mt19937 random(7);
    nlohmann::json rows = nlohmann::json::array();
    for (int i = 0; i < kFiles; ++i) {
      std::string bytes(kFileBytes, '\0');
      for (char& c : bytes) c = static_cast<char>(random());
      const std::string name = "file-" + std::to_string(i) + ".bin";
      // The temporary stream closes at the end of this statement, so each file is complete before
      // the server starts.
      std::ofstream(data.root / "ads" / "7" / name, std::ios::binary) << bytes;
      rows.push_back({{"Name", "Pebble Brigade"}, {"Project", 7}, {"AdType", i == 0 ? 1 : i == 1 ? 2 : 4},
                      {"FileLink", "7/" + name}, {"DownloadLink", "https://play.example/pebble"}});
    }
    media = nlohmann::json{{"Data", rows}}.dump();
    server = std::make_unique<tools::ProductServer>(data.root);
    server->SetAnswer("/kivo/fetchproject.php", {200, std::string("{}")});
    // The body is two JSON documents separated by a newline: the project list, then the promotion
    // messages.
    server->SetAnswer("/pellixads/scripts/fetchcpproject.php",
                      {200, std::string("{\"Data\":[{\"Id\":7}]}\n{\"Data\":[{\"Project\":7,\"PromoMessage\":\"x\"}]}")});
    server->SetAnswer("/pellixads/scripts/fetchcpadurl.php", {200, media});
    std::string error;
    // Port 0 lets the system pick a free port, so clients must take the address from baseAddress()
    // once the server has started.
    if (!server->Start("127.0.0.1", 0, &error)) std::fprintf(stderr, "%s\n", error.c_str());
  }
};

// Created on first use and shared, so both sides fetch the same files from the same server.
DownloadServer& Server() {
  static DownloadServer server;
  return server;
}

// All files belong to project 7, so removing that one folder makes the next round download
// everything again.
void ClearDownloads(const fs::path& dir) {
  std::error_code ec;
  fs::remove_all(dir / "7", ec);
}

void BM_PellixAdsDownloads(benchmark::State& state) {
  DownloadServer& s = Server();
  TempTree data;
  Log::SetEcho(false);
  for (auto _ : state) {
    state.PauseTiming();
    ClearDownloads(data.root);
    // The engine, configuration and component are rebuilt for every round with the clock stopped;
    // timing covers PellixAdsInit and the frames until the report is finished.
    auto engine = std::make_unique<Engine>();
    PersistentData::SetDirectory(data.root);
    std::string error;
    Config::Set("productServer", s.server->baseAddress(), &error);
    SharedUtils::ProjectID = 3;
    GameObject* holder = GameObject::Create("Tollgate");
    auto* ads = holder->AddComponent<PellixAds>();
    state.ResumeTiming();
    ads->PellixAdsInit();
    while (!ads->report().finished) engine->Frame(1.0f / 60.0f);
    // A round with fewer than 50 files is marked as an error, and RatioReporter leaves such runs
    // out, so a partial download cannot pass for a fast one.
    if (ads->report().downloaded.size() != static_cast<size_t>(kFiles)) state.SkipWithError("not every file arrived");
    state.PauseTiming();
    // Torn down while paused, and before the next round creates its own engine.
    engine.reset();
    state.ResumeTiming();
  }
  // The override points into the temporary tree, which is removed when this function returns.
  PersistentData::ClearOverride();
}
BENCHMARK(BM_PellixAdsDownloads)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// libcurl may deliver one body in several pieces, so each is appended. Returning anything but the
// full byte count would make it abort the transfer.
size_t AppendBody(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

// Writes and syncs a temporary file beside the target, then renames it, so the final name only
// appears once the bytes are complete. A short write or failed sync skips the rename and returns
// false.
bool WriteFlushed(const fs::path& file, const std::string& bytes) {
  const std::string temp = file.string() + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
  ::close(fd);
  return ok && ::rename(temp.c_str(), file.c_str()) == 0;
}

void BM_CurlLoopDownloads(benchmark::State& state) {
  DownloadServer& s = Server();
  TempTree data;
  // One handle serves all transfers, which lets libcurl reuse its connection instead of opening
  // one per file.
  CURL* easy = curl_easy_init();
  for (auto _ : state) {
    state.PauseTiming();
    ClearDownloads(data.root);
    state.ResumeTiming();
    // The folder was cleared above, and open with O_CREAT creates files but not missing
    // directories.
    fs::create_directories(data.root / "7");
    for (int i = 0; i < kFiles; ++i) {
      const std::string name = "file-" + std::to_string(i) + ".bin";
      std::string body;
      const std::string url = s.server->baseAddress() + "/pellixads/ads/7/" + name;
      curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
      curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, AppendBody);
      curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
      // An HTTP error status still yields CURLE_OK with these options, so the body size is checked
      // as well to catch an error page.
      if (curl_easy_perform(easy) != CURLE_OK || body.size() != kFileBytes ||
          !WriteFlushed(data.root / "7" / name, body))
        state.SkipWithError("download failed");
    }
  }
  curl_easy_cleanup(easy);
}
BENCHMARK(BM_CurlLoopDownloads)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  return mtb::bench::RunAndPrintRatios(argc, argv, [](const mtb::bench::RatioReporter& r) {
    // Both values are time ratios, so lower is better: 30 ms against 10 ms prints 3.000. If the
    // baseline has no valid run, SafeRatio gives 0.
    return std::vector<mtb::bench::RatioLine>{
        {"catalogue_vs_json", mtb::bench::SafeRatio(r.Seconds("BM_CatalogueRead"), r.Seconds("BM_NlohmannParse"))},
        {"downloads_vs_curl",
         mtb::bench::SafeRatio(r.Seconds("BM_PellixAdsDownloads"),
                               r.Seconds("BM_CurlLoopDownloads"))}};
  });
}
