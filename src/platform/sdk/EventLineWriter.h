#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/sdk/JsonLinesFile.h"

namespace mtb {

// The SDK layers' event files: one JSON object a line, numbered from 1 in each run, each opening
// with {"seq":N,"time":"…","session":"…","type":"TYPE" so that every such file reads alike.
//
//   std::string& line = events.Begin("design");
//   line += ",\"eventId\":";
//   AppendJsonString(line, id);
//   events.End();
class EventLineWriter {
 public:
  bool Open(const std::filesystem::path& file, std::string* error) { return file_.Open(file, error); }
  bool isOpen() const { return file_.isOpen(); }

  // Starts the next line with its common head; the caller appends its own fields to it.
  std::string& Begin(std::string_view type);
  // Closes the line and writes it (when the file is open); returns it whole for a sender.
  const std::string& End();

 private:
  JsonLinesFile file_;
  uint64_t seq_ = 0;
  std::string line_;  // reused, so a line costs no allocation once warm
};

}  // namespace mtb
