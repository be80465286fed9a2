#pragma once
#include <functional>

namespace mtb {

class GameObject;

// Whether anything draws an object. The renderer answers (a desktop renderer: the object is in the
// view of a camera it draws); with no renderer, as in every headless run, nothing is drawn. The
// engine leaves out work whose only reader is the picture (an animator's IK pass) for objects
// nobody draws; game code never asks.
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
