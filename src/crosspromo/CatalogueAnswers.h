#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crosspromo/CrossPromoRecords.h"

namespace mtb {

// Readers of the product server's two cross-promotion answers, as plain functions of the answer
// text (no engine, no files), so they can be tested and fuzzed on their own.

enum class AnswerStatus {
  Ok,
  Refused,    // the body carries a failure word
  NoPromo,    // "No Promo Message Synced"
  Malformed,  // not the JSON the request expects (or a two-line answer with fewer lines)
};
const char* AnswerStatusName(AnswerStatus status);  // "ok", "refused", "no-promo", "malformed"

struct PromoProjectsAnswer {
  AnswerStatus status = AnswerStatus::Ok;
  std::vector<CrossPromoData> projects;  // in answer order, with their messages in answer order
  std::string error;                     // why it is malformed
};
// The project answer: line 1 the promoted ids (its key "Id" read as "Project"), line 2 the
// promo texts.
PromoProjectsAnswer ReadPromoProjects(std::string_view body);

struct DroppedMedia {
  std::string fileLink;
  std::string reason;
};
struct MediaAnswer {
  AnswerStatus status = AnswerStatus::Ok;
  std::vector<CrossPromoURL> entries;  // usable FileLinks only, in answer order
  std::vector<DroppedMedia> dropped;   // the others, with why
  std::string error;
};
MediaAnswer ReadMediaAnswer(std::string_view body);

// Why an entry's FileLink may not be used, or nullopt when it is exactly "<Project>/<name>": the
// entry's own project in decimal and one plain file name (1…128 bytes; no '/', '\', ':', NUL or
// control character; not starting with '.').
std::optional<std::string> FileLinkProblem(const CrossPromoURL& entry);
// `<Project>/<name>` with the name percent-encoded for a URL path.
std::string FileLinkForUrl(std::string_view fileLink);

// At most the first 200 bytes of an answer for a log line, control characters written as \n, \r,
// \t or \xNN.
std::string QuoteAnswer(std::string_view body);

// The lines of a two-line answer (split at '\n').
std::vector<std::string_view> SplitLines(std::string_view body);

}  // namespace mtb
