#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace mtb {

// The one place where numbers become text and text becomes numbers, the same on every platform
// (the browser build's C++ library has no floating-point to_chars/from_chars). Always the "C"
// notation, whatever the locale: '.' as the decimal point.
class NumberText {
 public:
  // The whole text as a finite number: an optional '-', digits with an optional fraction and
  // exponent ("12", "-0.5", "1e-3"). Leading spaces, '+', hexadecimal, "inf" and "nan" are refused.
  static std::optional<double> ParseDouble(std::string_view text);
  static std::optional<float> ParseFloat(std::string_view text);  // also refused beyond float's range

  // The shortest text that reads back as exactly this value ("0.1" for 0.1f, not "0.100000001").
  static std::string Shortest(float value);
  static std::string Shortest(double value);
};

}  // namespace mtb
