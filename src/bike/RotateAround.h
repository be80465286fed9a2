#pragma once
#include "platform/core/Behaviour.h"

namespace mtb {

enum class AroundAxis { X = 0, Y = 1, Z = 2 };

// Spins its object about one of its own axes at `angle` degrees per second: X about the negative
// x axis (left), Y about up, Z about forward.
class RotateAround final : public Behaviour {
 public:
  AroundAxis axis = AroundAxis::X;
  float angle = 0;  // degrees per second

  void Update() override;
};

}  // namespace mtb
