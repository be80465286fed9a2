#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace mtb {

// A set of the 32 physics/render layers, one bit per layer (bit n is layer n). Converts to and
// from int so masks combine with the usual bit operators. The layer names are one process-wide
// table, safe to use from several threads.
struct LayerMask {
  static constexpr int kLayerCount = 32;

  int value = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(int mask) : value(mask) {}  // implicit on purpose
  constexpr operator int() const { return value; }

  // The layer with this name, or -1 if no layer has it (or the name is empty).
  static int NameToLayer(std::string_view name);
  // The name of the layer, or "" when it is unnamed or outside 0…31.
  static std::string LayerToName(int layer);
  // The mask with the bit of every named layer set; unknown names add nothing.
  static int GetMask(std::initializer_list<std::string_view> layerNames);
  // Names a layer (an empty name unnames it); layers outside 0…31 are ignored.
  static void SetLayerName(int layer, std::string_view name);
  // Restores the built-in names: 0 Default, 1 TransparentFX, 2 Ignore Raycast, 4 Water, 5 UI,
  // 8 Player; every other layer unnamed.
  static void ResetLayerNames();
};

}  // namespace mtb
