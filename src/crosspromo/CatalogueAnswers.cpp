/*
 * Turns the raw text of the server's answers into records plus a status, so callers never handle
 * the JSON themselves. Both readers look for a failure word first, then parse, and report bad
 * input through the status and error text. Media entries pass a further check on their file link,
 * which is later encoded for a URL.
 */
#include "crosspromo/CatalogueAnswers.h"

#include <cstdio>
#include <string>

#include "crosspromo/SharedUtils.h"
#include "kit/JsonHelper.h"

namespace mtb {
namespace {

constexpr size_t kMaxNameBytes = 128;
constexpr size_t kQuotedBytes = 200;

// The search resumes after the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, since an empty string matches everywhere.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

const char* AnswerStatusName(AnswerStatus status) {
  switch (status) {
    case AnswerStatus::Ok: return "ok";
    case AnswerStatus::Refused: return "refused";
    case AnswerStatus::NoPromo: return "no-promo";
    case AnswerStatus::Malformed: return "malformed";
  }
  return "malformed";
}

// The result has at least one element, even for an empty body, and a final newline adds an empty
// last line: "a\nb\n" gives "a", "b" and "". The views point into `body`, which must outlive them.
std::vector<std::string_view> SplitLines(std::string_view body) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = body.find('\n', start);
    lines.push_back(body.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

PromoProjectsAnswer ReadPromoProjects(std::string_view body) {
  PromoProjectsAnswer answer;
  if (SharedUtils::HasError_TG(body)) {
    answer.status = AnswerStatus::Refused;
    return answer;
  }
  const auto lines = SplitLines(body);
  // Tested before the line count, because this plain message may be a single line and would
  // otherwise be reported as malformed.
  if (body.find("No Promo Message Synced") != std::string_view::npos) {
    answer.status = AnswerStatus::NoPromo;
    return answer;
  }
  if (lines.size() < 2) {
    answer.status = AnswerStatus::Malformed;
    answer.error = "expected two lines, got one";
    return answer;
  }
  std::string ids(lines[0]);
  // Works on the raw text so the parser finds the field name it expects: {"Id":7} becomes
  // {"Project":7}.
  ReplaceAll(ids, "Id", "Project");
  std::string error;
  auto projectIds = JsonHelper::FromJson<CrossPromoId>(ids, &error);
  if (!projectIds) {
    answer.status = AnswerStatus::Malformed;
    answer.error = "line 1: " + error;
    return answer;
  }
  auto texts = JsonHelper::FromJson<PromoText>(lines[1], &error);
  if (!texts) {
    answer.status = AnswerStatus::Malformed;
    answer.error = "line 2: " + error;
    return answer;
  }
  for (const CrossPromoId& id : *projectIds) {
    CrossPromoData data(id.Project);
    for (const PromoText& text : *texts)
      if (text.Project == id.Project) data.PromoMessage.push_back(text.PromoMessage);
    answer.projects.push_back(std::move(data));
  }
  return answer;
}

MediaAnswer ReadMediaAnswer(std::string_view body) {
  MediaAnswer answer;
  if (SharedUtils::HasError_TG(body)) {
    answer.status = AnswerStatus::Refused;
    return answer;
  }
  auto entries = JsonHelper::FromJson<CrossPromoURL>(body, &answer.error);
  if (!entries) {
    answer.status = AnswerStatus::Malformed;
    return answer;
  }
  answer.entries.reserve(entries->size());
  for (CrossPromoURL& entry : *entries) {
    // A bad link costs only its own entry; the rest of the answer stays usable and the status
    // stays Ok.
    if (auto problem = FileLinkProblem(entry))
      answer.dropped.push_back({entry.FileLink, std::move(*problem)});
    else
      answer.entries.push_back(std::move(entry));
  }
  return answer;
}

std::optional<std::string> FileLinkProblem(const CrossPromoURL& entry) {
  const std::string folder = std::to_string(entry.Project);
  const std::string_view link = entry.FileLink;
  const size_t slash = link.find('/');
  if (slash == std::string_view::npos) return "not <project>/<name>";
  // Compared as text, not as a number: for project 12, "12/icon.png" passes but "012/icon.png"
  // does not.
  if (link.substr(0, slash) != folder) return "not in its own project's folder " + folder;
  const std::string_view name = link.substr(slash + 1);
  // Must come before front(), which is undefined on an empty view.
  if (name.empty()) return "no file name";
  if (name.size() > kMaxNameBytes) return "file name longer than 128 bytes";
  if (name.front() == '.') return "file name starts with '.'";
  // Unsigned, so bytes from 0x80 up, as in UTF-8 names, are not taken for negative values and
  // refused as control characters.
  for (unsigned char c : name) {
    if (c == '/') return "more than one folder level";
    if (c == '\\' || c == ':') return "file name holds '\\' or ':'";
    if (c < 0x20 || c == 0x7f) return "file name holds a control character";
  }
  return std::nullopt;
}

// Only the part after the first slash is encoded: "12/my ad.png" becomes "12/my%20ad.png". Without
// a slash, npos + 1 wraps to 0, so the prefix is empty and the whole text is encoded.
std::string FileLinkForUrl(std::string_view fileLink) {
  const size_t slash = fileLink.find('/');
  std::string out(fileLink.substr(0, slash + 1));
  for (unsigned char c : fileLink.substr(slash + 1)) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out.push_back(static_cast<char>(c));
    } else {
      // Room for '%', two hex digits and the closing NUL.
      char code[4];
      std::snprintf(code, sizeof(code), "%%%02X", c);
      out += code;
    }
  }
  return out;
}

std::string QuoteAnswer(std::string_view body) {
  std::string out;
  // The limit counts input bytes before escaping, so the output can be longer: 200 bytes of 0x01
  // become 800 characters.
  const std::string_view shown = body.substr(0, kQuotedBytes);
  for (unsigned char c : shown) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c < 0x20 || c == 0x7f) {
      char code[5];
      std::snprintf(code, sizeof(code), "\\x%02X", c);
      out += code;
    } else out.push_back(static_cast<char>(c));
  }
  if (body.size() > kQuotedBytes) out += "...";
  return out;
}

}  // namespace mtb
