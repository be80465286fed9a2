#pragma once

namespace mtb {

// Whether a ray cast reports trigger colliders.
enum class QueryTriggerInteraction {
  UseGlobal,  // follow Physics::queriesHitTriggers() (true unless changed)
  Ignore,
  Collide,
};

}  // namespace mtb
