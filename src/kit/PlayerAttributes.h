#pragma once
#include "platform/core/Ref.h"

namespace mtb {

class CanvasGroup;
class GameObject;

// A rider of the gameplay scene as the level controller sees it: its root object (the bike with
// its rider) and its on-screen control group. (Player selection has a record of the same name
// for the selection stage, Kivo_PlayerSelection::PlayerAttributes.)
struct PlayerAttributes {
  Ref<GameObject> PlayerObject;
  Ref<CanvasGroup> PlayerControls;
};

}  // namespace mtb
