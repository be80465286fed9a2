#pragma once
#include <functional>

namespace mtb {

class GameObject;

// Whether anything draws an object. The renderer answers (a window draws every object of its
// scenes); with no renderer, as in every headless run, nothing is drawn. Work whose only reader is
// the picture waits for objects nobody draws: the engine's (an animator's IK pass) and the bike's
// own purely visual parts (visual wheels, swing arm, fork leg, pedals), which ask here. Nothing
// that moves the physics may depend on the answer.
class Visibility {
 public:
  using Query = std::function<bool(const GameObject&)>;
  // The renderer installs its answer when it starts (after the engine) and clears it (an empty
  // query) when it stops; a new engine starts with none.
  static void SetRenderer(Query query);
  static bool HasRenderer();
  static bool IsDrawn(const GameObject& object);
};

}  // namespace mtb
