#include "platform/sdk/Attribution.h"

#include "platform/core/Log.h"
#include "platform/core/PerEngine.h"
#include "platform/sdk/JsonLinesFile.h"
#include "platform/sdk/ServiceCalls.h"
#include "platform/sdk/Sha256.h"
#include "platform/storage/PersistentData.h"

namespace mtb {
namespace {

struct State {
  uint64_t seq = 0;
  JsonLinesFile file;
};

State& Current() {
  static PerEngine<State> state;
  return *state;
}

}  // namespace

void Attribution::Connect(std::string_view apiKey, std::string_view reason) {
  State& s = Current();
  const std::string keyId = Sha256::Hex(apiKey).substr(0, 8);
  ServiceCalls::Record("attribution", "Connect", std::string(reason) + " " + keyId);
  if (!s.file.isOpen()) {
    std::string error;
    if (!s.file.Open(PersistentData::Directory() / kFileName, &error)) {
      Log::Error("Attribution: connects cannot be written: " + error);
      return;
    }
  }
  std::string line = "{\"seq\":" + std::to_string(++s.seq) + ",\"time\":\"";
  sdk_time::AppendUtcNow(line);
  line += "\",\"session\":\"" + RunSessionId() + "\",\"type\":\"connect\",\"reason\":";
  AppendJsonString(line, reason);
  line += ",\"key\":\"" + keyId + "\"}";
  s.file.Append(line);
}

}  // namespace mtb
