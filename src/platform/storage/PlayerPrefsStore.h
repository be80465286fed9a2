#pragma once
#include <map>
#include <string>
#include <variant>

#include "platform/core/Engine.h"

namespace mtb {

// The engine-side state behind PlayerPrefs: loaded lazily, flushed when dirty.
class PlayerPrefsStore final : public EngineSystem {
 public:
  using Value = std::variant<int, float, std::string>;

  std::map<std::string, Value, std::less<>>& values();
  void MarkDirty() { dirty_ = true; }
  void Flush();

  void EndOfFrame() override { Flush(); }
  void Shutdown() override { Flush(); }

 private:
  void Load();

  std::map<std::string, Value, std::less<>> values_;
  bool loaded_ = false;
  bool dirty_ = false;
};

}  // namespace mtb
