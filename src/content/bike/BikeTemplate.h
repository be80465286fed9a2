#pragma once
#include <string>

#include "content/bike/BikeTuning.h"

namespace mtb {

class GameObject;
class Rigidbody;
class bicycle_code;
class biker_logic_mecanim;
class controlHub;
class pedalControls;

enum class BikeRole {
  Player,    // tag "Player", layer "Player": advances the checkpoint chain
  Opponent,  // a computer rider on layer "Opponent", with its AI
};

struct BuiltBike {
  GameObject* root = nullptr;
  bicycle_code* bike = nullptr;
  controlHub* hub = nullptr;
  Rigidbody* body = nullptr;
  biker_logic_mecanim* rider = nullptr;
  pedalControls* pedals = nullptr;
};

// Builds a bike with its rider, ready to place: a rigid body with a body box, two wheel colliders
// whose visual wheels are their first children, fork, swing arm, centre-of-mass child, the pedal
// assembly "bicycle_pedals", camera viewpoints, a position label, and a rider with a rig of named
// bones and a ragdoll template of the same bones. The root's name contains "rigid_bike", which the
// rider's crash rule looks for. Call inside a BuildBatch (scene builders and templates are).
BuiltBike BuildBike(const BikeTuning& tuning, BikeRole role, const std::string& name);

// Layer numbers the bikes use; registers their names on first use.
int PlayerLayer();
int OpponentLayer();
int RagdollLayer();
// The chase camera's line-of-sight mask in a bike scene: the scenery (Default) and the bikes. It
// pulls the boom in in front of whatever blocks the view and is what the bike's helmet and side
// views show.
int ChaseSightMask();

}  // namespace mtb
