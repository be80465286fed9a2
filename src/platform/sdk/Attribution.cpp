/*
 * Notes each connect in the service call record and as a line of the event file, identifying the
 * API key only by a short hash prefix.
 */
#include "platform/sdk/Attribution.h"

#include "platform/core/Log.h"
#include "platform/core/PerEngine.h"
#include "platform/sdk/EventLineWriter.h"
#include "platform/sdk/ServiceCalls.h"
#include "platform/sdk/Sha256.h"
#include "platform/storage/PersistentData.h"

namespace mtb {
namespace {

EventLineWriter& Connects() {
  static PerEngine<EventLineWriter> connects;
  return *connects;
}

}  // namespace

void Attribution::Connect(std::string_view apiKey, std::string_view reason) {
  EventLineWriter& connects = Connects();
  const std::string keyId = Sha256::Hex(apiKey).substr(0, 8);
  ServiceCalls::Record("attribution", "Connect", std::string(reason) + " " + keyId);
  // Opened on the first connect; if that fails, this line is lost but the next connect tries
  // again.
  if (!connects.isOpen()) {
    std::string error;
    if (!connects.Open(PersistentData::Directory() / kFileName, &error)) {
      Log::Error("Attribution: connects cannot be written: " + error);
      return;
    }
  }
  std::string& line = connects.Begin("connect");
  line += ",\"reason\":";
  AppendJsonString(line, reason);
  // Hex digits need no escaping, unlike the reason.
  line += ",\"key\":\"" + keyId + "\"";
  connects.End();
}

}  // namespace mtb
