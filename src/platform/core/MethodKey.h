#pragma once
#include <array>
#include <cstring>

namespace mtb {

class Behaviour;

// Identity of a member function, so scheduled calls and event subscriptions made with
// `&T::Method` can later be found, cancelled or removed by the same expression.
struct MethodKey {
  std::array<unsigned char, 16> bytes{};

  template <class M>
  static MethodKey Of(M method) {
    static_assert(sizeof(M) <= sizeof(bytes), "member pointer too large for MethodKey");
    MethodKey key;
    std::memcpy(key.bytes.data(), &method, sizeof(M));
    return key;
  }
  bool operator==(const MethodKey&) const = default;
};

// Calls the member function a key was made from on its behaviour (Behaviour::Invoke makes these).
using MethodCall = void (*)(Behaviour* self, const MethodKey& key);

}  // namespace mtb
