#pragma once
#include <string>
#include <string_view>

namespace mtb {

// The install-attribution SDK: each connect appends one JSON line to "attribution.jsonl" in the
// persistent data directory with `seq`, `time`, `session`, `type` "connect", `reason` ("start"
// or "resume") and `key`: the first 8 hex digits of the API key's SHA-256, never the key itself.
class Attribution {
 public:
  static void Connect(std::string_view apiKey, std::string_view reason);
  static constexpr const char* kFileName = "attribution.jsonl";
};

}  // namespace mtb
