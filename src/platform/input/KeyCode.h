/*
 * Defines the key numbering that input state is indexed by, along with the conversions to and from
 * names.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace mtb {

// A to Z, Alpha0 to Alpha9 and F1 to F12 must each stay consecutive and in order, since the name
// conversions do arithmetic on them. Count stays last so that it equals the number of values
// before it.
enum class KeyCode : uint16_t {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Return, Escape, Backspace, Tab,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  Slash, Comma, Period, Minus, Equals, LeftBracket, RightBracket,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Mouse0, Mouse1, Mouse2,
  Count
};

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

// Names as players and scripts write them: "a", "2", "space", "up", "rightshift", "/", "f1", ...
std::optional<KeyCode> KeyCodeFromName(std::string_view name);
std::string_view KeyCodeName(KeyCode key);

}  // namespace mtb
