#pragma once
#include "platform/core/Behaviour.h"

namespace mtb {

class Rigidbody;
class bicycle_code;
class biker_logic_mecanim;
class controlHub;

// The pedal assembly: turns the crank and pedals with the bike's speed (coasting on a little
// stored energy), sways the rider figure, and runs the keyboard stunts.
class pedalControls final : public Behaviour {
 public:
  Ref<bicycle_code> linkToBike;
  Ref<biker_logic_mecanim> linkToRider;
  Ref<GameObject> pedalLeft;
  Ref<GameObject> pedalRight;
  Ref<controlHub> outsideControls;
  Ref<Transform> CoM;        // the bike's centre-of-mass transform
  Ref<Transform> veloMan;    // the rider figure that sways with the weight
  Ref<Transform> stuntBike;  // the object whose rigid body takes the stunt forces
  bool stuntIsOn = false;    // suppresses crash detection, coasting release and weight centring

  void FixedUpdate() override;
  void Update() override;

  float energy() const { return energy_; }

 private:
  void TurnCrank(float degrees);
  Rigidbody* StuntBody() const;
  Routine BunnyHop();
  Routine BackFlip();
  Routine HalfTurn();
  Routine HopAndShift();
  Routine ShortHold();

  float energy_ = 0;      // pedalling energy, 0..10
  // Local rotations before the first turn: the pedals' poses follow from the crank's turn since.
  Quaternion crankRest_, pedalRightRest_, pedalLeftRest_;
  bool restKnown_ = false;
  bool inStunt = false;   // a rotating stunt runs: the short hold must not clear stuntIsOn
};

}  // namespace mtb
