/*
 * Builds each event line in one reused buffer, so the text returned by Begin or End lasts only
 * until the next Begin.
 */
#include "platform/sdk/EventLineWriter.h"

namespace mtb {

std::string& EventLineWriter::Begin(std::string_view type) {
  line_.clear();
  line_ += "{\"seq\":";
  line_ += std::to_string(++seq_);
  line_ += ",\"time\":\"";
  sdk_time::AppendUtcNow(line_);
  line_ += "\",\"session\":\"";
  line_ += RunSessionId();
  line_ += "\",\"type\":\"";
  // Not escaped, so the type must be plain text.
  line_ += type;
  line_ += '"';
  return line_;
}

const std::string& EventLineWriter::End() {
  line_ += '}';
  file_.Append(line_);
  return line_;
}

}  // namespace mtb
