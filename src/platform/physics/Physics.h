#pragma once
#include <functional>
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/math/Mathf.h"
#include "platform/math/Vector3.h"
#include "platform/physics/QueryTriggerInteraction.h"
#include "platform/physics/RaycastHit.h"

namespace mtb {

class Collider;
class Rigidbody;

// The physics world's settings and queries, for game code. The world itself (PhysicsWorld) is
// created on first use in the running engine and stepped by the engine's fixed update.
//
// Layers are those of LayerMask (32, with names); a layer mask has bit n set for layer n.
class Physics {
 public:
  static constexpr int IgnoreRaycastLayer = 1 << 2;
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr int AllLayers = -1;
  // Rays longer than this (metres), infinite ones included, are cut to it.
  static constexpr float MaxRayDistance = 100000.0f;

  static Vector3 gravity();  // m/s², (0, −9.81, 0) by default
  static void SetGravity(const Vector3& metresPerSecondSquared);
  // What QueryTriggerInteraction::UseGlobal means; true by default.
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);

  // Closest collider along the ray within maxDistance metres. The direction need not be unit
  // length; a zero or non-finite ray hits nothing. A ray starting inside a collider does not hit
  // that collider. Wheel colliders are not hit.
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every collider along the ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance = Mathf::Infinity,
                                            int layerMask = DefaultRaycastLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Whether RaycastAll would find anything, without building the list (no allocation).
  static bool RaycastAny(const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
                         int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Colliders whose world bounds overlap `bounds` (a broad test: the boxes around the shapes, not
  // the shapes themselves), each once, in creation order. Wheel colliders are never listed. Cheap
  // enough to tell whether any ray in a region could hit something worth casting for.
  static std::vector<Collider*> OverlapBounds(const Bounds& bounds, int layerMask = AllLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The same colliders handed to `visit` as they are found, with the broad bounds they were found
  // by (a body's colliders share the body's), in no order and a body's possibly more than once,
  // until it returns false. For hot paths that only look.
  using OverlapVisitor = std::function<bool(Collider* collider, const Bounds& broadBounds)>;
  static void OverlapBounds(const Bounds& bounds, int layerMask, QueryTriggerInteraction triggers,
                            const OverlapVisitor& visit);
  // The same walk for the hottest callers (a sensor asks it every step): the visitor is called
  // through a plain pointer rather than a std::function, and the colliders of the body `except`
  // (the asker's own, or null) are passed over without being visited or looked up one by one.
  template <class Visit>  // bool visit(Collider* collider, const Bounds& broadBounds)
  static void OverlapBounds(const Bounds& bounds, int layerMask, QueryTriggerInteraction triggers,
                            const Rigidbody* except, Visit& visit) {
    VisitOverlaps(bounds, layerMask, triggers, except, &visit, [](void* context, Collider* collider, const Bounds& broad) {
      return (*static_cast<Visit*>(context))(collider, broad);
    });
  }
  using OverlapCallback = bool (*)(void* context, Collider* collider, const Bounds& broadBounds);
  static void VisitOverlaps(const Bounds& bounds, int layerMask, QueryTriggerInteraction triggers,
                            const Rigidbody* except, void* context, OverlapCallback visit);

  // Stops (or restarts) contacts, trigger reports and wheel contact between two colliders, wheel
  // colliders included, from the next step on. The setting lasts until one of them is destroyed.
  static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
  static bool GetIgnoreCollision(const Collider* a, const Collider* b);
  // The layer collision matrix: colliders on two ignoring layers never touch.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
};

}  // namespace mtb
