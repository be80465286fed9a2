/*
 * Translates between key codes and their written names in both directions. Letters, digits and
 * function keys are computed from their place in the enum, and the remaining keys go through one
 * table that both functions search from the front. Names given out for real keys can be read back,
 * while "none" reads back as no key.
 */
#include "platform/input/KeyCode.h"

#include <array>
#include <cctype>
#include <string>

namespace mtb {
namespace {

struct Named {
  KeyCode key;
  std::string_view name;
};

// Order matters where a key has two names: both are understood, but KeyCodeName returns the first,
// so Return is written "return" and Slash "/". Names must be in lower case, because they are
// compared with lowered input.
constexpr std::array kNamed = {
    Named{KeyCode::Space, "space"},         Named{KeyCode::Return, "return"},
    Named{KeyCode::Return, "enter"},        Named{KeyCode::Escape, "escape"},
    Named{KeyCode::Escape, "esc"},          Named{KeyCode::Backspace, "backspace"},
    Named{KeyCode::Tab, "tab"},             Named{KeyCode::LeftShift, "leftshift"},
    Named{KeyCode::RightShift, "rightshift"}, Named{KeyCode::LeftControl, "leftcontrol"},
    Named{KeyCode::RightControl, "rightcontrol"}, Named{KeyCode::LeftAlt, "leftalt"},
    Named{KeyCode::RightAlt, "rightalt"},   Named{KeyCode::UpArrow, "up"},
    Named{KeyCode::DownArrow, "down"},      Named{KeyCode::LeftArrow, "left"},
    Named{KeyCode::RightArrow, "right"},    Named{KeyCode::Slash, "/"},
    Named{KeyCode::Slash, "slash"},         Named{KeyCode::Comma, ","},
    Named{KeyCode::Period, "."},            Named{KeyCode::Minus, "-"},
    Named{KeyCode::Equals, "="},            Named{KeyCode::LeftBracket, "["},
    Named{KeyCode::RightBracket, "]"},            Named{KeyCode::Mouse0, "mouse0"},
    Named{KeyCode::Mouse1, "mouse1"},       Named{KeyCode::Mouse2, "mouse2"},
};

}  // namespace

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Relies on A to Z being consecutive in the enum: "D" is lowered to "d" and gives A + 3.
  if (lower.size() == 1 && lower[0] >= 'a' && lower[0] <= 'z')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (lower[0] - 'a'));
  if (lower.size() == 1 && lower[0] >= '0' && lower[0] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (lower[0] - '0'));
  // "alpha7" is a second spelling of "7".
  if (lower.size() == 6 && lower.rfind("alpha", 0) == 0 && std::isdigit(static_cast<unsigned char>(lower[5])))
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (lower[5] - '0'));
  // A lone "f" has already been taken as the letter. Checking for digits first keeps std::stoi
  // from throwing on names such as "fx". "f12" gives F1 + 11, while "f0" and "f13" fall through
  // and end as nullopt.
  if (lower.size() >= 2 && lower.size() <= 3 && lower[0] == 'f') {
    const std::string digits = lower.substr(1);
    if (digits.find_first_not_of("0123456789") == std::string::npos) {
      const int n = std::stoi(digits);
      if (n >= 1 && n <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1);
    }
  }
  for (const Named& named : kNamed)
    if (named.name == lower) return named.key;
  return std::nullopt;
}

std::string_view KeyCodeName(KeyCode key) {
  // The result is a view, so its text must outlive the call; these arrays are built once, on first
  // use, and kept.
  static const std::array<std::string, 26> letters = [] {
    std::array<std::string, 26> a;
    for (int i = 0; i < 26; ++i) a[i] = std::string(1, static_cast<char>('a' + i));
    return a;
  }();
  static const std::array<std::string, 10> digits = [] {
    std::array<std::string, 10> a;
    for (int i = 0; i < 10; ++i) a[i] = std::string(1, static_cast<char>('0' + i));
    return a;
  }();
  static const std::array<std::string, 12> functions = [] {
    std::array<std::string, 12> a;
    for (int i = 0; i < 12; ++i) a[i] = std::string("f").append(std::to_string(i + 1));
    return a;
  }();
  const int k = static_cast<int>(key);
  if (key >= KeyCode::A && key <= KeyCode::Z) return letters[k - static_cast<int>(KeyCode::A)];
  if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9) return digits[k - static_cast<int>(KeyCode::Alpha0)];
  if (key >= KeyCode::F1 && key <= KeyCode::F12) return functions[k - static_cast<int>(KeyCode::F1)];
  for (const Named& named : kNamed)
    if (named.key == key) return named.name;
  // Reached by None, Count and values outside the enum.
  return "none";
}

}  // namespace mtb
