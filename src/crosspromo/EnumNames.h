#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace mtb {

// Enumerations whose member names travel as text (server fields, scene names, settings files)
// list their members once by specialising EnumMembers:
//   template <> struct EnumMembers<Platforms> {
//     static constexpr std::pair<Platforms, std::string_view> list[] = {{Platforms::Google, "Google"}, ...};
//   };
template <class E>
struct EnumMembers;

// The member's name; a value that names no member reads as its number, as the engine's own
// enumeration-to-text conversion does.
template <class E>
std::string EnumName(E value) {
  for (const auto& [member, name] : EnumMembers<E>::list)
    if (member == value) return std::string(name);
  return std::to_string(static_cast<int64_t>(value));
}

template <class E>
std::optional<E> EnumFromName(std::string_view text) {
  for (const auto& [member, name] : EnumMembers<E>::list)
    if (name == text) return member;
  return std::nullopt;
}

template <class E>
std::optional<E> EnumFromNumber(int64_t number) {
  for (const auto& [member, name] : EnumMembers<E>::list)
    if (static_cast<int64_t>(member) == number) return member;
  return std::nullopt;
}

}  // namespace mtb
