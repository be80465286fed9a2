/*
 * Keeps the process-wide table of layer names behind one mutex. Each public function gets the
 * table from Table(), locks it, and then reads or writes the names directly or through the Locked
 * helpers.
 */
#include "platform/math/LayerMask.h"

#include <array>
#include <mutex>

namespace mtb {

namespace {

struct LayerNameTable {
  std::mutex mutex;
  std::array<std::string, LayerMask::kLayerCount> names;

  LayerNameTable() { ResetLocked(); }

  // The Locked helpers expect the caller to hold the mutex; the constructor needs no lock, as no
  // other thread can see the table yet.
  void ResetLocked() {
    names = {};
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    names[8] = "Player";
  }

  int FindLocked(std::string_view name) const {
    if (name.empty()) return -1;
    for (int layer = 0; layer < LayerMask::kLayerCount; ++layer) {
      // If two layers share a name, the lowest one wins.
      if (names[static_cast<size_t>(layer)] == name) return layer;
    }
    return -1;
  }
};

LayerNameTable& Table() {
  // Built on first use, which C++ makes thread-safe.
  static LayerNameTable table;
  return table;
}

bool InRange(int layer) { return layer >= 0 && layer < LayerMask::kLayerCount; }

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  LayerNameTable& table = Table();
  std::lock_guard lock(table.mutex);
  return table.FindLocked(name);
}

std::string LayerMask::LayerToName(int layer) {
  if (!InRange(layer)) return {};
  LayerNameTable& table = Table();
  std::lock_guard lock(table.mutex);
  // Returns a copy, so the caller's string is unaffected by later renames.
  return table.names[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
  LayerNameTable& table = Table();
  // Held for the whole list, so all names are looked up in the same table state. {"Water", "UI"}
  // gives 16 | 32 = 48.
  std::lock_guard lock(table.mutex);
  unsigned mask = 0;
  for (std::string_view name : layerNames) {
    const int layer = table.FindLocked(name);
    if (layer >= 0) mask |= 1u << layer;
  }
  return static_cast<int>(mask);  // layer 31 sets the sign bit, as in the engine
}

void LayerMask::SetLayerName(int layer, std::string_view name) {
  if (!InRange(layer)) return;
  LayerNameTable& table = Table();
  std::lock_guard lock(table.mutex);
  table.names[static_cast<size_t>(layer)] = std::string(name);
}

void LayerMask::ResetLayerNames() {
  LayerNameTable& table = Table();
  std::lock_guard lock(table.mutex);
  table.ResetLocked();
}

}  // namespace mtb
