#pragma once
// What the Bullet backend keeps for each collider, body and joint.
#include <cstdint>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/BodyCompound.h"
#include "platform/physics/bullet/Convert.h"

namespace mtb {

class WheelCollider;

// The user pointer of every Bullet collision object: which of our objects it stands for.
struct ObjectRecord {
  enum class Kind : uint8_t { Body, Static, Trigger };
  Kind kind = Kind::Static;
  Rigidbody* body = nullptr;     // Body: the body; Trigger: the body it rides on, if any
  Collider* collider = nullptr;  // Static and Trigger: the one collider
  // Static and Trigger: the broad phase holds the bounds Bullet would compute for the object now.
  // Set by the first step after placing; the backend refreshes the bounds whenever it moves one.
  bool boundsSettled = false;
};

struct Collider::Backend {
  enum class Placement : uint8_t {
    Pending,    // waiting for the next flush to be built and placed
    Static,     // own static collision object
    Trigger,    // own collision object, moved along with its body if it has one
    BodyShape,  // a child of its body's compound shape
    Wheel,      // a wheel on its body (no Bullet shape)
    Excluded,   // cannot take part (a mesh on a body, an empty mesh, a wheel without a body)
  };

  explicit Backend(Collider& owner) : owner(&owner) {}

  Collider* owner;
  Placement placement = Placement::Pending;
  bool shapeDirty = true;
  std::unique_ptr<btCollisionShape> shape;
  // Keeps what Bullet's mesh and height-field shapes point into alive.
  std::vector<float> meshVertices;
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::vector<float> heights;
  btTransform shapeOffset = btTransform::getIdentity();  // shape pose in the collider's object
  Vector3 builtScale = Vector3::one;
  float volume = 0.0f;  // m³, for the automatic mass properties of its body

  std::unique_ptr<btCollisionObject> object;  // Static and Trigger placements
  ObjectRecord record;
  Rigidbody* body = nullptr;            // BodyShape, Wheel, and a Trigger riding on a body
  bt::Pose localPose;                   // the collider's object relative to the body's object
  uint64_t stamp = 0;                   // transform stamp after our own last placement
  std::vector<Ref<Collider>> overlaps;  // triggers: colliders inside, by instance id
  bool warnedExcluded = false;
};

struct Rigidbody::Backend {
  explicit Backend(Rigidbody& owner) : owner(&owner) {}

  Rigidbody* owner;
  std::unique_ptr<BodyCompound> compound;
  std::unique_ptr<btRigidBody> body;
  ObjectRecord record;
  std::vector<Collider*> shapes;      // compound children, in compound order
  std::vector<Collider*> triggers;    // triggers riding on the body
  std::vector<WheelCollider*> wheels;
  std::vector<Joint*> joints;
  bool compoundDirty = true;
  bool massDirty = true;
  Vector3 appliedCenterOfMass = Vector3::zero;  // the centre the Bullet body sits at, local
  Vector3 manifoldShift = Vector3::zero;        // centre moves since the last step, local
  bool hasManifoldShift = false;
  Vector3 automaticCenterOfMass = Vector3::zero;
  Vector3 automaticInertia = Vector3::one;
  uint64_t stamp = 0;          // transform stamp after our own last write
  bt::Pose previousPose;       // object poses of the last two steps, for interpolation
  bt::Pose currentPose;
  bool movePositionPending = false;
  bool moveRotationPending = false;
  Vector3 movePosition;
  Quaternion moveRotation;
  Vector3 pendingVelocityChange = Vector3::zero;         // instant modes, applied as the step begins
  Vector3 pendingAngularVelocityChange = Vector3::zero;
  int depth = 0;  // in the transform hierarchy, so parents are written before children
  // The wheels' shares of the mass, kept until the wheels, the centre of mass or the mass move.
  std::vector<Vector3> sprungPositions;
  std::vector<float> sprungShares;
  float sprungForMass = -1.0f;
};

struct Joint::Backend {
  explicit Backend(Joint& owner) : owner(&owner) {}

  Joint* owner;
  std::unique_ptr<btTypedConstraint> constraint;
  Rigidbody* bodyA = nullptr;
  Rigidbody* bodyB = nullptr;
  bool dirty = true;
  bool broken = false;
};

}  // namespace mtb
