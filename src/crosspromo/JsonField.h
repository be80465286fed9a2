#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace mtb {

// Reads one member of a server record strictly by its type: a missing member keeps `fallback`;
// a record that is not an object, or a member of another type (a number in quotes, true for a
// count, a fraction, an integer beyond 32 bits, null) throws nlohmann::json::type_error, so the
// whole answer counts as malformed.
template <class T, class Json>
T ReadField(const Json& j, const char* key, const T& fallback) {
  if (!j.is_object()) throw nlohmann::json::type_error::create(302, "a record is not an object", &j);
  const auto it = j.find(key);
  if (it == j.end()) return fallback;
  const Json& v = *it;
  auto wrong = [&](const char* expected) {
    return nlohmann::json::type_error::create(302, std::string("\"") + key + "\" is not " + expected, &j);
  };
  if constexpr (std::is_same_v<T, bool>) {
    if (!v.is_boolean()) throw wrong("true or false");
    return v.template get<bool>();
  } else if constexpr (std::is_same_v<T, int>) {
    if (v.is_number_unsigned()) {
      if (v.template get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())) throw wrong("a 32-bit integer");
      return static_cast<int>(v.template get<uint64_t>());
    }
    if (!v.is_number_integer()) throw wrong("an integer");
    const int64_t n = v.template get<int64_t>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) throw wrong("a 32-bit integer");
    return static_cast<int>(n);
  } else {
    static_assert(std::is_same_v<T, std::string>, "ReadField reads bool, int and string members");
    if (!v.is_string()) throw wrong("a string");
    return v.template get<std::string>();
  }
}

}  // namespace mtb
