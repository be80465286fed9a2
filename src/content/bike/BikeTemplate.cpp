/*
 * Assembles a whole bike as a tree of objects from one tuning record and a role. BuildBike first
 * makes the root with its rigid body, then hangs wheels, fork, swing arm, pedals, views and label
 * on it, and last adds the behaviours and points them at those parts and at one shared control
 * record. The order carries meaning: the tag precedes the effects, the wheel mesh comes first
 * under its collider, and the layer is spread after everything else is in the tree.
 */
#include "content/bike/BikeTemplate.h"

#include "bike/bicycle_code.h"
#include "bike/biker_logic_mecanim.h"
#include "bike/controlHub.h"
#include "bike/pedalControls.h"
#include "content/bike/BikeEffects.h"
#include "content/bike/LabelNearCamera.h"
#include "content/bike/RiderTemplate.h"
#include "content/bike/Shapes.h"
#include "platform/core/GameObject.h"
#include "platform/math/LayerMask.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/TextMesh.h"
#include "race/AI.h"

namespace mtb {
namespace {

// Writes the name only when the layer does not carry it yet, so repeated calls change nothing, and
// returns the number so that callers can use it in an expression.
int NamedLayer(int layer, const char* name) {
  if (LayerMask::LayerToName(layer) != name) LayerMask::SetLayerName(layer, name);
  return layer;
}

// Sets the object first, then walks down its children. Whatever is attached after this call keeps
// its own layer.
void SetLayerRecursively(GameObject* object, int layer) {
  object->SetLayer(layer);
  for (Transform* child : object->transform()->children()) SetLayerRecursively(child->gameObject(), layer);
}

GameObject* Child(const char* name, Transform* parent, const Vector3& local) {
  GameObject* object = GameObject::Create(name, parent);
  object->transform()->SetLocalPosition(local);
  return object;
}

// Applies the values both wheels share. The suspension spring is left to the caller, because front
// and rear have their own.
WheelCollider* AddWheel(const BikeTuning& t, GameObject* object) {
  auto* wheel = object->AddComponent<WheelCollider>();
  wheel->SetRadius(t.wheelRadius);
  wheel->SetMass(t.wheelMass);
  wheel->SetSuspensionDistance(t.suspensionDistance);
  wheel->SetForceAppPointDistance(t.forceAppPointDistance);
  wheel->SetForwardFriction(t.forwardFriction);
  wheel->SetSidewaysFriction(t.sidewaysFriction);
  return wheel;
}

}  // namespace

int PlayerLayer() { return NamedLayer(8, "Player"); }
int OpponentLayer() { return NamedLayer(9, "Opponent"); }
int RagdollLayer() { return NamedLayer(10, "Ragdoll"); }
// With layers 0, 8 and 9 this is 1 + 256 + 512 = 769. Layer 10 is left out, so a ragdoll does not
// count as blocking the view.
int ChaseSightMask() { return 1 << 0 | 1 << PlayerLayer() | 1 << OpponentLayer(); }

// The returned pointers refer to parts of the new tree. The root is left where it was created, so
// the caller places it.
BuiltBike BuildBike(const BikeTuning& t, BikeRole role, const std::string& name) {
  const bool player = role == BikeRole::Player;
  const Color paint = player ? Color(0.9f, 0.35f, 0.1f) : Color(0.2f, 0.45f, 0.85f);

  BuiltBike built;
  GameObject* root = GameObject::Create(name);
  built.root = root;
  // Must be set before BikeEffects::Add, which checks this tag to decide whether the bike gets its
  // wind sound.
  if (player) root->SetTag("Player");
  Transform* r = root->transform();

  // Body: one rigid body; the body box is the only solid part (the wheels are rays).
  auto* body = root->AddComponent<Rigidbody>();
  body->SetMass(t.mass);
  body->SetInertiaTensor(t.inertiaTensor);
  built.body = body;
  auto* box = root->AddComponent<BoxCollider>();
  box->SetCenter(t.bodyCentre);
  box->SetSize(t.bodySize);
  PhysicMaterial frame;
  frame.name = "Frame";
  frame.dynamicFriction = frame.staticFriction = t.bodyFriction;
  box->SetSharedMaterial(frame);

  // A negative normalCoM puts this marker below the root, at -0.25 m by default. The pedals and
  // the bike script are both given this same transform.
  GameObject* com = Child("CoM", r, Vector3(0, t.normalCoM, 0));
  GameObject* fakeJoint = Child("FakeCharPhysJoint", r, Vector3(0, 1.0f, -0.1f));

  // Wheels: the visual wheel is each collider's first child.
  GameObject* frontCollider = Child("FrontWheelCollider", r, Vector3(0, t.wheelColliderHeight, t.frontWheelZ));
  GameObject* rearCollider = Child("RearWheelCollider", r, Vector3(0, t.wheelColliderHeight, t.rearWheelZ));
  WheelCollider* front = AddWheel(t, frontCollider);
  front->SetSuspensionSpring(t.frontSpring);
  WheelCollider* rear = AddWheel(t, rearCollider);
  rear->SetSuspensionSpring(t.rearSpring);
  // How far the wheels hang below their colliders at rest: 0.15 * 0.5 = 0.075 m by default. The
  // wheel centre is then at 0.43 - 0.075 = 0.355 m, and a 0.35 m radius brings the tyre to within
  // 5 mm of the root's ground level.
  const float restDrop = t.suspensionDistance * t.frontSpring.targetPosition;
  GameObject* frontMesh = Child("FrontWheelMesh", frontCollider->transform(), Vector3(0, -restDrop, 0));
  GameObject* rearMesh = Child("RearWheelMesh", rearCollider->transform(), Vector3(0, -restDrop, 0));
  Shapes::AddWheel(frontMesh, t.wheelRadius);
  Shapes::AddWheel(rearMesh, t.wheelRadius);
  // Created after the wheel mesh, which has to remain the collider's first child.
  GameObject* forkLower = Child("SuspensionFrontDown", frontCollider->transform(), Vector3(0, -restDrop - 0.15f, 0));
  Shapes::AddBox(forkLower, Vector3(0.12f, 0.35f, 0.05f), Color::gray);

  // Frame, fork with handlebar, swing arm.
  GameObject* frameMesh = Child("Frame", r, Vector3(0, 0.65f, 0));
  Shapes::AddBox(frameMesh, Vector3(0.08f, 0.08f, 0.9f), paint);
  GameObject* fork = Child("Fork", r, Vector3(0, 0.85f, t.frontWheelZ - 0.08f));
  Shapes::AddBox(fork, Vector3(0.06f, 0.45f, 0.06f), paint);
  // The bars and both hand targets hang below the fork, which the bike receives as steeringWheel,
  // so turning the fork carries the hand targets along.
  GameObject* bars = Child("Handlebar", fork->transform(), Vector3(0, 0.25f, -0.05f));
  Shapes::AddBox(bars, Vector3(0.72f, 0.04f, 0.04f), Color::black);
  GameObject* rightGrip = Child("IK_RightHand", bars->transform(), Vector3(0.3f, 0, 0));
  GameObject* leftGrip = Child("IK_LeftHand", bars->transform(), Vector3(-0.3f, 0, 0));
  GameObject* swingArm = Child("SwingArm", r, Vector3(0, 0.45f, -0.1f));
  Shapes::AddBox(swingArm, Vector3(0.1f, 0.06f, 0.5f), paint);

  // Pedal assembly.
  GameObject* crank = Child("bicycle_pedals", r, Vector3(0, 0.33f, 0));
  // The pedals sit at opposite offsets from the crank's centre, half a turn apart: with the crank
  // at 0.33 m, the left starts at 0.50 m and the right at 0.16 m. The foot targets below them
  // follow as the crank turns.
  GameObject* pedalLeft = Child("pedalLeft", crank->transform(), Vector3(-0.12f, 0.17f, 0));
  GameObject* pedalRight = Child("pedalRight", crank->transform(), Vector3(0.12f, -0.17f, 0));
  Shapes::AddBox(pedalLeft, Vector3(0.1f, 0.02f, 0.08f), Color::black);
  Shapes::AddBox(pedalRight, Vector3(0.1f, 0.02f, 0.08f), Color::black);
  GameObject* leftFootTarget = Child("IK_LeftFoot", pedalLeft->transform(), Vector3::zero);
  GameObject* rightFootTarget = Child("IK_RightFoot", pedalRight->transform(), Vector3::zero);

  // About 0.5 m from the label, inside the distance at which LabelNearCamera hides it. The side
  // view is about 2.7 m away, so the label stays visible there; moving a view or the label can
  // change this.
  GameObject* helmetView = Child("HelmetView", r, Vector3(0, 1.7f, 0.1f));
  GameObject* sideView = Child("SideView", r, Vector3(2.5f, 1.2f, 0));
  sideView->transform()->SetLocalEulerAngles(Vector3(10, -90, 0));
  // Kept directly under the root, because the quick distance test in LabelNearCamera works only
  // for a label whose parent has no parent itself.
  GameObject* label = Child("PositionLabel", r, Vector3(0, 2.2f, 0));
  auto* text = label->AddComponent<TextMesh>();
  text->SetText("1st");
  text->anchor = TextAnchor::MiddleCenter;
  text->SetColor(paint);
  root->AddComponent<LabelNearCamera>()->label = label;

  // Input record, rider, simulation.
  auto* hub = root->AddComponent<controlHub>();
  // Rider, pedals, bike and, on an opponent, the AI all get this one record, which is how input
  // reaches each of them.
  built.hub = hub;
  RiderParts rider = BuildRider(r, player ? Color(0.95f, 0.8f, 0.2f) : Color(0.8f, 0.8f, 0.85f));
  biker_logic_mecanim& animation = *rider.animation;
  animation.fakeCharPhysJoint = fakeJoint->transform();
  animation.bikeRideOn = root;
  animation.outsideControls = hub;
  animation.IK_rightHandTarget = rightGrip->transform();
  animation.IK_leftHandTarget = leftGrip->transform();
  animation.IK_rightLegTarget = rightFootTarget->transform();
  animation.IK_leftLegTarget = leftFootTarget->transform();
  // Hands over the template, not a finished ragdoll.
  animation.ragDoll = RagdollTemplate();
  built.rider = &animation;

  auto* pedals = crank->AddComponent<pedalControls>();
  pedals->linkToRider = &animation;
  pedals->pedalLeft = pedalLeft;
  pedals->pedalRight = pedalRight;
  pedals->outsideControls = hub;
  pedals->CoM = com->transform();
  pedals->veloMan = rider.root->transform();
  pedals->stuntBike = r;
  built.pedals = pedals;

  auto* bike = root->AddComponent<bicycle_code>();
  // The order is the index: helmet view 0, side view 1.
  bike->cameraViews = {helmetView->transform(), sideView->transform()};
  bike->positionText = text;
  bike->m_Rigidbody = body;
  bike->coll_frontWheel = front;
  bike->coll_rearWheel = rear;
  bike->meshFrontWheel = frontMesh;
  bike->meshRearWheel = rearMesh;
  bike->rider = rider.root;
  // The angles run from 0 to 360, so each pair mirrors around upright: 305 is 360 - 55 for roll,
  // and 332 is 360 - 28 for pitch. Change both values of a pair together to keep the limits even.
  bike->crashAngle01 = t.crashAngle01;
  bike->crashAngle02 = t.crashAngle02;
  bike->crashAngle03 = t.crashAngle03;
  bike->crashAngle04 = t.crashAngle04;
  bike->CoM = com->transform();
  bike->normalCoM = t.normalCoM;
  bike->CoMWhenCrahsed = t.CoMWhenCrahsed;
  bike->rearPendulumn = swingArm->transform();
  bike->steeringWheel = fork->transform();
  bike->suspensionFront_down = forkLower->transform();
  bike->frontBrakePower = t.frontBrakePower;
  bike->LegsPower = t.LegsPower;
  bike->airRes = t.airRes;
  bike->outsideControls = hub;
  bike->stopTimeRestart = t.stopTimeRestart;
  bike->reverseSpeedLimit = t.reverseSpeedLimit;
  bike->isAIBike = !player;
  built.bike = bike;
  // Set this late because pedals and bike refer to each other, and the bike component did not
  // exist when the pedals were filled in.
  pedals->linkToBike = bike;

  if (!player) {
    auto* ai = root->AddComponent<AI>();
    ai->bicycleController = bike;
    ai->aiControlHub = hub;
    ai->frontSensorPosition = t.frontSensorPosition;
    ai->frontSensorAngle = t.frontSensorAngle;
    ai->sensorLength = t.sensorLength;
  }

  // Needs the tag, the frame and the swing arm in place, and adds further children that the layer
  // pass below must still reach.
  BikeEffects::Add(root, frameMesh->transform(), swingArm->transform());

  SetLayerRecursively(root, player ? PlayerLayer() : OpponentLayer());
  return built;
}

}  // namespace mtb
