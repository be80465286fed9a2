/*
 * Converts between numbers and text on top of strtod, strtof and snprintf. Parsing checks the
 * whole text against a strict grammar first, then converts it and drops a result that is not
 * finite. Printing tries rising digit counts until the text reads back as the same value.
 */
#include "platform/core/NumberText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace mtb {

namespace {

// strtod alone would take more than the plain notation (spaces, '+', hexadecimal, "infinity").
bool IsPlainDecimal(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  // Digits on both sides of the point count together: "5." and ".5" pass, "." and "-" do not.
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponentDigits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return i == text.size();
}

template <typename T>
std::string ShortestOf(T value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buffer[40];
  // The correctly rounded text of the fewest digits that reads back as the same value.
  for (int digits = 1; digits <= std::numeric_limits<T>::max_digits10; ++digits) {
    // Fewest digits, not fewest characters: 100 already matches at one digit and comes out as
    // "1e+02".
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
    // Reads back in the value's own type; compared as a double, 0.1f would not match "0.1" and
    // would need more digits.
    const T back = static_cast<T>(std::is_same_v<T, float> ? std::strtof(buffer, nullptr) : std::strtod(buffer, nullptr));
    if (back == value) break;
  }
  return buffer;
}

}  // namespace

std::optional<double> NumberText::ParseDouble(std::string_view text) {
  if (!IsPlainDecimal(text)) return std::nullopt;
  const std::string copy(text);  // strtod needs the terminating zero
  const double value = std::strtod(copy.c_str(), nullptr);
  // "1e999" fits the grammar but overflows to infinity, so it is refused here.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<float> NumberText::ParseFloat(std::string_view text) {
  if (!IsPlainDecimal(text)) return std::nullopt;
  const std::string copy(text);
  const float value = std::strtof(copy.c_str(), nullptr);
  // Float's own range decides: "1e39" fails here although ParseDouble takes it.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::string NumberText::Shortest(float value) { return ShortestOf(value); }
std::string NumberText::Shortest(double value) { return ShortestOf(value); }

}  // namespace mtb
