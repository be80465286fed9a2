/*
 * Turns the server's two-line answer into banner and id rows, and makes a masked copy of it for
 * logs. Parse splits the body with Lines and hands each line to JsonHelper, which relies on the
 * from_json functions here for the rows. Loggable works on the raw text instead, so it also
 * handles a body that does not parse.
 */
#include "ads/MediationAnswer.h"

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "kit/JsonHelper.h"

namespace mtb {

namespace {

// Applied after masking, so the length of a key does not count towards it.
constexpr size_t kLoggedBodyCharacters = 300;

// A whole number that fits int32; otherwise the reader's error (a cast of 1e300 is undefined).
int32_t Int32Field(const nlohmann::json& json, const char* key) {
  const nlohmann::json& v = json.at(key);
  // The JSON library keeps non-negative whole numbers as unsigned and negative ones as signed,
  // hence two range checks. Comparing as uint64_t keeps a huge value from wrapping into range.
  // 2147483647 fits, 2147483648 does not, and neither does 2.0, which is stored as a float.
  const bool fits = v.is_number_unsigned()
                        ? v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                        : v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                              v.get<int64_t>() <= std::numeric_limits<int32_t>::max();
  if (!v.is_number()) return v.get<int32_t>();  // the reader's own type error
  if (!fits) throw nlohmann::json::out_of_range::create(406, std::string(key) + " is not a whole number that fits", &v);
  return static_cast<int32_t>(v.get<int64_t>());
}

// Splits at each newline and drops one trailing carriage return per line. An empty body gives one
// empty line, and "a\r\n" gives "a" and an empty line.
std::vector<std::string> Lines(const std::string& body) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    const size_t end = body.find('\n', start);
    std::string line = body.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

size_t SkipSpaces(const std::string& text, size_t i) {
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  return i;
}

}  // namespace

// The JSON library finds these overloads through the row's namespace, so they must stay in mtb
// beside the row types.
void from_json(const nlohmann::json& json, BannerData& row) {
  if (json.contains("Platform")) row.Platform = json.at("Platform").get<std::string>();
  if (json.contains("BannerSize")) row.BannerSize = Int32Field(json, "BannerSize");
  if (json.contains("BannerPosition")) row.BannerPosition = Int32Field(json, "BannerPosition");
}

void from_json(const nlohmann::json& json, AdIdData& row) {
  if (json.contains("Platform")) row.Platform = json.at("Platform").get<std::string>();
  if (json.contains("Network")) row.Network = json.at("Network").get<std::string>();
  if (json.contains("AdKey")) row.AdKey = json.at("AdKey").get<std::string>();
}

std::optional<MediationAnswer> MediationAnswer::Parse(const std::string& body, std::string& reason) {
  const std::vector<std::string> lines = Lines(body);
  // Lines after the second are ignored.
  if (lines.size() < 2) {
    reason = "expected two lines (banner rows, then id rows), got " + std::to_string(lines.size());
    return std::nullopt;
  }
  std::string error;
  auto banners = JsonHelper::FromJson<BannerData>(lines[0], &error);
  if (!banners) {
    reason = "line 1 (banner rows): " + error;
    return std::nullopt;
  }
  auto ids = JsonHelper::FromJson<AdIdData>(lines[1], &error);
  if (!ids) {
    // The parser's message may quote the line, and the line holds keys: say only where it broke.
    reason = "line 2 (id rows) is not a \"Data\" list of id rows";
    return std::nullopt;
  }
  return MediationAnswer{std::move(*banners), std::move(*ids)};
}

// A plain scan rather than a regular expression: the standard library's matcher recurses once per
// character of a value, and a long key in an answer (the body may be 1 MiB) overflowed the stack.
std::string MediationAnswer::Loggable(const std::string& body) {
  static const std::string kKey = "\"AdKey\"";
  std::string masked;
  size_t copied = 0;
  // For {"AdKey":"k1"} the key is found at 1, the value spans 10 to 12, and the result is
  // {"AdKey":"***"}. copied marks the first byte not yet written out, here the closing quote at
  // 12.
  for (size_t at = body.find(kKey); at != std::string::npos; at = body.find(kKey, at)) {
    size_t i = SkipSpaces(body, at + kKey.size());
    if (i >= body.size() || body[i] != ':') {
      at += kKey.size();
      continue;
    }
    i = SkipSpaces(body, i + 1);
    if (i >= body.size() || body[i] != '"') {
      at += kKey.size();
      continue;
    }
    const size_t valueStart = i + 1;
    size_t valueEnd = valueStart;
    while (valueEnd < body.size() && body[valueEnd] != '"') valueEnd += body[valueEnd] == '\\' ? 2 : 1;
    // Stepping over a backslash moves two characters, which can pass the end of a cut-off body.
    valueEnd = std::min(valueEnd, body.size());
    masked.append(body, copied, valueStart - copied);
    masked += "***";
    copied = valueEnd;
    at = valueEnd;
    if (masked.size() > kLoggedBodyCharacters) break;
  }
  // After the early break the rest has not been scanned, so it must not be appended; the size test
  // ensures that.
  if (masked.size() <= kLoggedBodyCharacters) masked.append(body, copied, std::string::npos);
  if (masked.size() > kLoggedBodyCharacters) masked = masked.substr(0, kLoggedBodyCharacters) + "…";
  return masked;
}

}  // namespace mtb
