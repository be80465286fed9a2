// PlayerPrefs.json as a restart finds it. Whatever loads (or the empty settings a damaged file
// gives way to) is written back and read by the next run unchanged.
#include <fstream>

#include "FuzzSupport.h"
#include "platform/core/Engine.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/PlayerPrefsStore.h"

using namespace mtb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path dir = fuzz::Prepare();
  std::error_code ec;
  std::filesystem::remove(dir / (std::string(PlayerPrefs::kFileName) + ".corrupt"), ec);
  {
    std::ofstream out(dir / PlayerPrefs::kFileName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::map<std::string, PlayerPrefsStore::Value, std::less<>> first;
  {
    Engine engine;
    PlayerPrefs::SetInt("fuzz.marker", 7);  // loads the file, and makes the engine's end write it
    first = engine.System<PlayerPrefsStore>().values();
  }
  Engine engine;
  const auto& second = engine.System<PlayerPrefsStore>().values();
  MTB_FUZZ_CHECK(second == first);
  return 0;
}
